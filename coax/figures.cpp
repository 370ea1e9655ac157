// Selecting a row, stepping the piece length, and the line figures derived from them,
// each formed in double and saturated to single so that none is ever an infinity.
#include "coax/figures.h"

#include <cmath>

#include "coax/piece.h"
#include "console/numbers/single_range.h"

namespace durvo {

namespace {

constexpr float mm_per_inch = 25.4f;
constexpr float coax_step = 0.125f;

}  // namespace

RangedFigure range_length(float metres) {
  if (metres > 1000.0f) return {saturate_to_single(double(metres) / 1000.0), "kms"};
  if (metres < 1.0f) return {saturate_to_single(double(metres) * 1000.0), "mm"};
  return {metres, "metres"};
}

// The three upper bounds are compared in double, where 10^12 is exact (as a single it
// would be 999999995904); the lowest is the single 1000.
RangedFigure range_capacitance(float pf) {
  struct Range {
    double above;
    const char* unit;
  };
  static constexpr Range ranges[] = {{1e12, "F"}, {1e9, "mF"}, {1e6, "uF"}};
  for (const Range& range : ranges) {
    if (double(pf) > range.above) return {saturate_to_single(double(pf) / range.above), range.unit};
  }
  if (pf > 1000.0f) return {saturate_to_single(double(pf) / 1000.0), "nF"};
  return {pf, "pF"};
}

// The last row is row 66, or the last of the user's own lines.
void select_previous_coax(CalcState& state, const CoaxCatalogue& catalogue) {
  if (state.coax_index == 0) state.coax_index = catalogue.row_count();
  state.coax_index -= 1;
}

void select_next_coax(CalcState& state, const CoaxCatalogue& catalogue) {
  if (state.coax_index == catalogue.row_count() - 1) state.coax_index = -1;
  state.coax_index += 1;
}

void lengthen_coax(CalcState& state) {
  state.coax_wavelengths += coax_step;
}

// Only ever changed in steps of 0.125 from 0, which are exact, so the test for 0 keeps the
// length from going below 0.
void shorten_coax(CalcState& state) {
  if (state.coax_wavelengths == 0) return;
  state.coax_wavelengths -= coax_step;
}

bool is_coax_eighths(float eighths) {
  return eighths >= 0 && eighths <= float(max_coax_eighths) && eighths == std::floor(eighths);
}

// Whole numbers of eighths up to the largest are exact in single, as are their products
// with the step; through int, a typed -0 becomes 0.
void set_coax_eighths(CalcState& state, float eighths) {
  state.coax_wavelengths = float(static_cast<int>(eighths)) * coax_step;
}

void compute_coax_figures(CalcState& state, const CoaxCatalogue& catalogue) {
  const CoaxEntry& entry = catalogue.row(state.coax_index);

  state.pf_per_metre = pf_per_metre(entry);
  const float metres = piece_metres(entry, state.wavelength_m, state.coax_wavelengths);

  // From the length in metres, before it is ranged: always picofarads here.
  const float picofarads = piece_picofarads(state.pf_per_metre, metres);

  const RangedFigure length = range_length(metres);
  state.coax_length = length.value;
  state.coax_length_unit = length.unit;

  const RangedFigure capacitance = range_capacitance(picofarads);
  state.total_capacitance = capacitance.value;
  state.capacitance_unit = capacitance.unit;

  state.od_mm = saturate_to_single(double(entry.coax_od_inches) * mm_per_inch);
}

}  // namespace durvo
