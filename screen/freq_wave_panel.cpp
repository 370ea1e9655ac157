#include "screen/freq_wave_panel.h"

namespace durvo {}  // namespace durvo
