// The "Freq" and "W/Lngth" commands: ask for a number in the unit in force, bring it into a
// mantissa and unit, and recalculate. The arithmetic after the prompt is in pure functions
// below, so it can be checked without a console; so is a frequency entered as if typed.
#pragma once

#include <optional>

#include "app/calc_state.h"
#include "console/console.h"

namespace durvo {

// A unit factor and the mantissa that goes with it.
struct UnitValue {
  float unit = 0;
  float value = 0;
  friend bool operator==(const UnitValue&, const UnitValue&) = default;
};

// Brings a frequency typed in `unit` (one of the five frequency factors) into a mantissa:
// at most one step of 10^6 and one of 1000 up, then, unless the unit is hertz, at most one
// of each down. A step that has no unit to go to is handled as follows:
//  - up past terahertz (10^6 while in GHz or THz, 1000 while in THz): the value is too
//    large for the ladder and is kept as typed, in the unit it was typed in;
//  - down past hertz (10^6 while in kHz, 1000 once hertz is reached): that step is not
//    taken, the other is, so the value ends in hertz.
// In these cases the result times its unit is the typed value times `unit`, rounded once.
// Returns nullopt when `unit` is not a frequency factor, or when a down-step would take a
// huge negative value beyond the single range.
std::optional<UnitValue> normalise_frequency(float value, float unit);

// The unit a wavelength typed in `unit` is shown in, with the typed value rescaled to it by
// an exact power of ten: km above 1000 m, mm, um or nm below 1 m, otherwise the unit in
// force with the value as typed. nullopt when `unit` is not a wavelength factor or the
// rescaled mantissa would leave the single range.
std::optional<UnitValue> choose_wavelength_unit(float value, float unit, float wavelength_m);

// Everything after the prompt: store the typed value, choose its unit and recalculate.
// Returns false, changing nothing, when no unit is in force or when a product, a derived
// quantity or a mantissa would leave the single range.
bool take_frequency(CalcState& state, float typed);
bool take_wavelength(CalcState& state, float typed);

// Enters `hz` exactly as the command lines "Hz", "Freq" and then the number typed at the
// prompt would (the radio's frequency, say), without the prompt and its beep; it shows
// nothing. Returns false, changing nothing, for a frequency of 0 Hz or less, one that is
// not a number, or one the prompt would refuse.
bool enter_frequency_in_hertz(CalcState& state, double hz);

// The prompts' test of a typed value: would take_frequency / take_wavelength accept it?
bool frequency_entry_fits(const CalcState& state, float typed);
bool wavelength_entry_fits(const CalcState& state, float typed);

void enter_frequency(CalcState& state, Console& console);
void enter_wavelength(CalcState& state, Console& console);

}  // namespace durvo
