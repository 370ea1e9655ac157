// The sound card: plays a tune's samples on the default device. The samples are the
// tune's (console/tune.h); the terminal backend calls play_on_sound_device.
#pragma once

#include "console/tune.h"

namespace durvo {

// Plays the tune on the default sound device and returns when it has ended. Returns false
// at once, silently, where no device can be opened.
bool play_on_sound_device(const Tune& tune);

}  // namespace durvo
