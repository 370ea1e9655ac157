// The length prompt: the piece asked for in whole eighths of a wavelength on row 6, as the
// frequency and wavelength entries ask for theirs.
#pragma once

#include <string_view>

#include "app/calc_state.h"
#include "console/console.h"

namespace durvo {

inline constexpr std::string_view piece_prompt = " Coax length in eighths please = ";

// Beeps and asks on row 6 until the answer is a whole number of eighths from 0 to
// max_coax_eighths (coax/figures.h), then sets the piece to it. A number beyond that is
// answered "Overflow", any other "Redo from start"; text that is no number as every
// number prompt answers it.
void enter_coax_eighths(CalcState& state, Console& console);

}  // namespace durvo
