// expect_same_state: two calculator states compared field by field, the singles bit for bit,
// each differing field named in the failure.
#pragma once

#include <gtest/gtest.h>

#include "app/calc_state.h"
#include "tests/support/same_single.h"

namespace durvo::testing {

// Goes through the listed fields with non-fatal EXPECT checks, so one call reports each listed
// field that differs instead of stopping at the first. Singles are compared by their bits, the
// other fields with ==. A field added to CalcState is compared only once it has a line of its own
// here.
inline void expect_same_state(const CalcState& got, const CalcState& want) {
// The field name replaces f before gtest turns the arguments into text, so a failure reads
// got.frequency_hz and want.frequency_hz, not got.f and want.f.
#define DURVO_SAME_SINGLE_FIELD(f) EXPECT_SAME_SINGLE(got.f, want.f)
#define DURVO_SAME_FIELD(f) EXPECT_EQ(got.f, want.f) << #f
  DURVO_SAME_SINGLE_FIELD(freq_multiplier_1);
  DURVO_SAME_SINGLE_FIELD(freq_multiplier_2);
  DURVO_SAME_SINGLE_FIELD(frequency_hz);
  DURVO_SAME_SINGLE_FIELD(working_frequency_hz);
  DURVO_SAME_SINGLE_FIELD(entered_frequency);
  DURVO_SAME_SINGLE_FIELD(last_freq_multiplier);
  DURVO_SAME_FIELD(freq_multiplier_changed);
  DURVO_SAME_FIELD(rescale_wavelength);
  DURVO_SAME_FIELD(frequency_unit_label);
  DURVO_SAME_SINGLE_FIELD(wave_multiplier_1);
  DURVO_SAME_SINGLE_FIELD(wave_multiplier_2);
  DURVO_SAME_SINGLE_FIELD(wavelength_m);
  DURVO_SAME_SINGLE_FIELD(entered_wavelength);
  DURVO_SAME_SINGLE_FIELD(last_wave_multiplier);
  DURVO_SAME_FIELD(wave_multiplier_changed);
  DURVO_SAME_FIELD(rescale_frequency);
  DURVO_SAME_FIELD(wavelength_unit_label);
  DURVO_SAME_FIELD(coax_index);
  DURVO_SAME_SINGLE_FIELD(coax_wavelengths);
  DURVO_SAME_SINGLE_FIELD(pf_per_metre);
  DURVO_SAME_SINGLE_FIELD(coax_length);
  DURVO_SAME_FIELD(coax_length_unit);
  DURVO_SAME_SINGLE_FIELD(total_capacitance);
  DURVO_SAME_FIELD(capacitance_unit);
  DURVO_SAME_SINGLE_FIELD(od_mm);
  DURVO_SAME_FIELD(keyboard_selection);
  DURVO_SAME_FIELD(selection);
#undef DURVO_SAME_SINGLE_FIELD
#undef DURVO_SAME_FIELD
}

}  // namespace durvo::testing
