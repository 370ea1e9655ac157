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

// The longest piece that is set in one go, in eighths of a wavelength: by --eighths, whose
// every eighth is one pass of the calculator, and at the length prompt.
inline constexpr int max_coax_eighths = 100000;
// Whether the piece can be set to `eighths`: a whole number from 0 to max_coax_eighths.
bool is_coax_eighths(float eighths);
// The piece becomes `eighths` (is_coax_eighths) eighths of a wavelength, as that many
// lengthenings from 0 would make it.
void set_coax_eighths(CalcState& state, float eighths);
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
