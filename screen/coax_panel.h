// Rows 13 to 22: the selected line, its figures and the keypad hints; the waveguide
// advisory above 2 GHz.
#pragma once

#include "app/calc_state.h"
#include "coax/catalogue.h"
#include "console/console.h"

namespace durvo {

void draw_coax_panel(CalcState& state, const CoaxCatalogue& catalogue, Console& console);
void show_waveguide_advisory(Console& console);

}  // namespace durvo
