// Unit commands, the check after them, recalculation with ranging, and reset. Keeps the
// multiplier pairs and the two quantities consistent; shows nothing.
#pragma once

#include <string_view>

#include "app/calc_state.h"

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
inline constexpr float mm = 0.001f;   // 0.0010000000474974513
inline constexpr float um = 1e-6f;    // 9.999999974752427e-07
inline constexpr float nm = 1e-9f;    // 9.999999717180685e-10
}  // namespace unit

// Stores the unit factor of a unit word ("Hz", "Khz", "Mhz", "Ghz", "Metres", "MilliM");
// any other word changes nothing.
void apply_unit_command(CalcState& state, std::string_view word);
void check_multiplier_change(CalcState& state);
void recalculate(CalcState& state);
void range_frequency(CalcState& state);
void range_wavelength(CalcState& state);
void reset_calculator(CalcState& state);

}  // namespace durvo
