// Unit commands, the check after them, recalculation with ranging, and reset. Keeps the
// multiplier pairs and the two quantities consistent; shows nothing.
//
// Every product and quotient is formed in double and rounded once to single when stored.
// A result that would round beyond the largest single is never stored: the step that
// would produce it is skipped and its quantity keeps its value, as for a division by zero.
#pragma once

#include <string_view>

#include "app/calc_state.h"
#include "console/numbers/single_range.h"

namespace durvo {

// The unit factors as held in single precision.
namespace unit {
inline constexpr float hz = 1.0f;
inline constexpr float khz = 1000.0f;
inline constexpr float mhz = 1e6f;
inline constexpr float ghz = 1e9f;
inline constexpr float thz = 1e12f;  // 999999995904
inline constexpr float km = 1000.0f;
inline constexpr float m = 1.0f;
inline constexpr float mm = 0.001f;  // 0.0010000000474974513
inline constexpr float um = 1e-6f;   // 9.999999974752427e-07
inline constexpr float nm = 1e-9f;   // 9.999999717180685e-10
}  // namespace unit

// Stores the unit factor of a unit word (the unit rows of command_words: "Hz" to "MilliM");
// any other word changes nothing.
void apply_unit_command(CalcState& state, std::string_view word);

// After a unit command or an unknown line: recalculates when a unit factor changed behind
// a non-zero mantissa, setting the flags that say what to derive.
void check_multiplier_change(CalcState& state);

// Derives and ranges the quantities as the four flags say, records both unit factors and
// clears the flags.
void recalculate(CalcState& state);
// The same; returns false when a step was skipped because its result would leave the
// single range. The entry prompts use it on a trial copy to refuse such a value.
bool recalculate_in_range(CalcState& state);

// Choose the unit factor for frequency_hz / wavelength_m and set the mantissa. A mantissa
// that would leave the single range (a huge negative wavelength in nanometres) leaves
// both multipliers as they were; these return false then.
bool range_frequency(CalcState& state);
bool range_wavelength(CalcState& state);

void reset_calculator(CalcState& state);

}  // namespace durvo
