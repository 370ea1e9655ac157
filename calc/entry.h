// The "Freq" and "W/Lngth" commands: ask for a number in the unit in force, bring it into a
// mantissa and unit, and recalculate.
#pragma once

#include "app/calc_state.h"
#include "console/console.h"

namespace durvo {

void enter_frequency(CalcState& state, Console& console);
void enter_wavelength(CalcState& state, Console& console);

}  // namespace durvo
