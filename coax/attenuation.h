// Matched loss per catalogue row: the published points (MHz, dB per 100 ft) with where they
// were published, kept apart from the catalogue, and their fit to k1 sqrt(f) + k2 f. How a
// figure is shown is for the screen.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace durvo {

// One published point: the frequency and the matched loss, as printed.
struct LossPoint {
  float mhz;
  float db_per_100ft;
};

// The published points of one catalogue row and where they were published. `generic_only`
// says that the source gives figures for the generic type (an "RG-213/U"), not for the
// maker's part the row names.
struct LossData {
  int row;
  std::span<const LossPoint> points;
  std::string_view source;
  bool generic_only;
};

// The rows that have published points, in row order. Every other row, the user's own lines
// included, has none.
std::span<const LossData> loss_data_rows();

// The row's published points, or null when the row has none.
const LossData* loss_data(int row);

inline constexpr std::string_view no_loss_data_text = "no published loss figures for this line";

// alpha(f) = k1 sqrt(f) + k2 f in dB per 100 ft, f in MHz, both coefficients at least 0,
// with the range of frequencies it was fitted over.
struct LossFit {
  float k1;
  float k2;
  float min_mhz;
  float max_mhz;
};

// The least-squares fit in dB of k1 sqrt(f) + k2 f to the points, both coefficients held at
// 0 or above: the two-term solution when both come out so, else the better of the one-term
// fits. No fit for no points.
std::optional<LossFit> fit_matched_loss(std::span<const LossPoint> points);

// The fit of the row's published points; none for a row without them.
std::optional<LossFit> matched_loss_fit(int row);

// The fitted matched loss at `f_mhz`, in dB per 100 ft; 0 at a frequency of 0 or below (or
// not a number).
float matched_loss_db_per_100ft(const LossFit& fit, float f_mhz);

bool within_published_range(const LossFit& fit, float f_mhz);

// Empty inside the published range; outside it (or for a frequency that is not a number),
// "beyond the data: A-B MHz" with the range's ends as plain numbers.
std::string beyond_the_data(const LossFit& fit, float f_mhz);

}  // namespace durvo
