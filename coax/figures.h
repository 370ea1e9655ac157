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

// A figure in the unit the panel shows it in.
struct RangedFigure {
  float value;
  const char* unit;
};
// A length in metres as "kms", "metres" or "mm"; a capacitance in pF as "F", "mF", "uF",
// "nF" or "pF".
RangedFigure range_length(float metres);
RangedFigure range_capacitance(float pf);

}  // namespace durvo
