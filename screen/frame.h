// The fixed frame of the main screen: banner, key help and the keyboard-selection row.
#pragma once

#include "app/calc_state.h"
#include "console/console.h"

namespace durvo {

void draw_main_frame(const CalcState& state, Console& console);

}  // namespace durvo
