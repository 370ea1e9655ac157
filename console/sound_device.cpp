#include "console/sound_device.h"

namespace durvo {}  // namespace durvo
