// Tones to samples, and samples to the sound card. Owns the synthesis of a tune; the
// terminal backend calls play_on_sound_device, tests render into memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "console/tune.h"

namespace durvo {

inline constexpr int tone_sample_rate = 44100;

// Renders the tune as 16-bit mono samples at `sample_rate`, handing them to `sink` in
// blocks, in order.
void render_tune(const TuneSchedule& tune, int sample_rate,
                 const std::function<void(std::span<const std::int16_t>)>& sink);

// Plays the tune on the default sound device and returns when it has ended. Returns false
// at once, silently, where no device can be opened.
bool play_on_sound_device(const TuneSchedule& tune);

}  // namespace durvo
