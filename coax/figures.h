// Which line is selected, how long the piece is, and the figures derived from them.
#pragma once

#include "app/calc_state.h"
#include "coax/catalogue.h"

namespace durvo {

// Step through the catalogue's rows, the user's own lines included, wrapping at both ends.
void select_previous_coax(CalcState& state, const CoaxCatalogue& catalogue);
void select_next_coax(CalcState& state, const CoaxCatalogue& catalogue);
void lengthen_coax(CalcState& state);
void shorten_coax(CalcState& state);
void compute_coax_figures(CalcState& state, const CoaxCatalogue& catalogue);

}  // namespace durvo
