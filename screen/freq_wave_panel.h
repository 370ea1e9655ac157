// Rows 7 to 11: the frequency and the wavelength in base units and in Layman's Terms.
#pragma once

#include "app/calc_state.h"
#include "console/console.h"

namespace durvo {

// Chooses the two unit labels from the multipliers, then draws the panel.
void draw_freq_wave_panel(CalcState& state, Console& console);

}  // namespace durvo
