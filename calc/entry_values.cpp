// The arithmetic of the two prompts: the frequency normalisation, the wavelength unit
// choice, the taking of a typed value and a frequency entered as if typed, all without a
// console.
#include "calc/entry.h"

#include <array>
#include <cmath>
#include <utility>

#include "calc/units.h"
#include "console/numbers/single_range.h"

namespace durvo {

namespace {

// Hz, kHz, MHz, GHz, THz: each rung is the one before times 1000.
constexpr std::array<float, 5> frequency_ladder = {unit::hz, unit::khz, unit::mhz, unit::ghz,
                                                   unit::thz};

struct WavelengthUnit {
  float factor;
  int exponent;  // the decimal exponent the factor stands for
};
constexpr std::array<WavelengthUnit, 5> wavelength_units = {{
    {unit::km, 3},
    {unit::m, 0},
    {unit::mm, -3},
    {unit::um, -6},
    {unit::nm, -9},
}};

// 10^0 .. 10^12, all exact in double.
constexpr std::array<double, 13> powers_of_ten = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                                  1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

std::optional<int> rung_of(float factor) {
  for (std::size_t i = 0; i < frequency_ladder.size(); ++i) {
    if (frequency_ladder[i] == factor) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> exponent_of(float factor) {
  for (const auto& u : wavelength_units) {
    if (u.factor == factor) return u.exponent;
  }
  return std::nullopt;
}

// v x 10^shift, formed in double and rounded once (shift may be negative).
std::optional<float> scaled(float v, int shift) {
  const double x = shift >= 0
                       ? static_cast<double>(v) * powers_of_ten[static_cast<std::size_t>(shift)]
                       : static_cast<double>(v) / powers_of_ten[static_cast<std::size_t>(-shift)];
  float out = 0;
  if (!store_single(x, out)) return std::nullopt;
  return out;
}

bool apply_frequency(CalcState& state, float typed) {
  const auto normal = normalise_frequency(typed, state.freq_multiplier_1);
  if (!normal) return false;
  float working = 0;
  if (!store_single(static_cast<double>(normal->value) * normal->unit, working)) return false;
  state.entered_frequency = normal->value;
  state.freq_multiplier_1 = normal->unit;
  state.freq_multiplier_2 = normal->value;
  state.working_frequency_hz = working;
  state.rescale_wavelength = true;
  return recalculate_in_range(state);
}

bool apply_wavelength(CalcState& state, float typed) {
  float metres = 0;
  if (!store_single(static_cast<double>(typed) * state.wave_multiplier_1, metres)) return false;
  const auto choice = choose_wavelength_unit(typed, state.wave_multiplier_1, metres);
  if (!choice) return false;
  state.entered_wavelength = typed;
  state.wavelength_m = metres;
  state.wave_multiplier_1 = choice->unit;
  state.wave_multiplier_2 = choice->value;
  state.rescale_frequency = true;
  return recalculate_in_range(state);
}

}  // namespace

std::optional<UnitValue> normalise_frequency(float value, float unit) {
  const auto start = rung_of(unit);
  if (!start) return std::nullopt;
  const int top = static_cast<int>(frequency_ladder.size()) - 1;
  int rung = *start;
  float v = value;

  // Up by 10^6, then by 1000. Beyond terahertz there is no unit: such a value is kept as
  // typed rather than half-way up the ladder, so its product stays the typed frequency.
  if (v >= 1e6f) {
    if (rung + 2 > top) return UnitValue{unit, value};
    v = scaled(v, -6).value();  // scaling down stays in range
    rung += 2;
  }
  if (v >= 1000.0f) {
    if (rung + 1 > top) return UnitValue{unit, value};
    v = scaled(v, -3).value();
    rung += 1;
  }

  // Down: one step of 10^6 below the held 0.001, then one of 1000 below 1, never below
  // hertz. A value that stands in hertz at this point is left alone. Scaling up can only
  // leave the single range for a huge negative value, whose frequency has no single
  // value either.
  if (rung != 0) {
    if (v < unit::mm && rung >= 2) {
      const auto up = scaled(v, 6);
      if (!up) return std::nullopt;
      v = *up;
      rung -= 2;
    }
    if (v < 1.0f && rung >= 1) {
      const auto up = scaled(v, 3);
      if (!up) return std::nullopt;
      v = *up;
      rung -= 1;
    }
  }
  return UnitValue{frequency_ladder[static_cast<std::size_t>(rung)], v};
}

std::optional<UnitValue> choose_wavelength_unit(float value, float unit, float wavelength_m) {
  const auto from = exponent_of(unit);
  if (!from) return std::nullopt;
  float chosen = unit;
  if (wavelength_m > 1000.0f) {
    chosen = unit::km;
  } else if (wavelength_m >= 1.0f) {
    chosen = unit;
  } else if (wavelength_m >= unit::mm) {
    chosen = unit::mm;
  } else if (wavelength_m >= unit::um) {
    chosen = unit::um;
  } else {
    chosen = unit::nm;
  }
  if (chosen == unit) return UnitValue{unit, value};
  const auto mantissa = scaled(value, *from - *exponent_of(chosen));
  if (!mantissa) return std::nullopt;
  return UnitValue{chosen, *mantissa};
}

bool take_frequency(CalcState& state, float typed) {
  CalcState trial = state;
  if (!apply_frequency(trial, typed)) return false;
  state = std::move(trial);
  return true;
}

bool take_wavelength(CalcState& state, float typed) {
  CalcState trial = state;
  if (!apply_wavelength(trial, typed)) return false;
  state = std::move(trial);
  return true;
}

bool enter_frequency_in_hertz(CalcState& state, double hz) {
  // As the prompt reads it: the nearest single; a reading beyond the single range (where a
  // plain conversion would be undefined) or one that rounds to 0 is refused.
  float typed = 0;
  if (!(hz > 0) || !store_single(hz, typed) || typed <= 0) return false;
  CalcState next = state;
  // "Hz" as the dispatch runs a unit word: the factor, then the check after it.
  next.keyboard_selection = next.selection = "Hz";
  apply_unit_command(next, "Hz");
  check_multiplier_change(next);
  // "Freq", then what its prompt does with the number read.
  next.keyboard_selection = next.selection = "Freq";
  next.rescale_wavelength = true;
  if (!take_frequency(next, typed)) return false;
  state = std::move(next);
  return true;
}

bool frequency_entry_fits(const CalcState& state, float typed) {
  CalcState trial = state;
  return apply_frequency(trial, typed);
}

bool wavelength_entry_fits(const CalcState& state, float typed) {
  CalcState trial = state;
  return apply_wavelength(trial, typed);
}

}  // namespace durvo
