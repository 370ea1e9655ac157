// Unit commands, the check after them, ranging, reset, and the guard that keeps every
// stored figure finite.
#include "calc/units.h"

#include <cmath>
#include <limits>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

#include "calc/entry.h"
#include "tests/support/same_single.h"
#include "tests/support/same_state.h"

namespace durvo {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// A state with a value on both sides, as after 145 MHz typed with metres in force.
CalcState state_at_145_mhz() {
  CalcState s;
  apply_unit_command(s, "Mhz");
  apply_unit_command(s, "Metres");
  EXPECT_TRUE(take_frequency(s, 145.0f));
  return s;
}

TEST(UnitCommands, EachWordStoresItsHeldFactorOnly) {
  struct Case {
    std::string_view word;
    float CalcState::*field;
    float factor;
  };
  const Case cases[] = {
      {"Hz", &CalcState::freq_multiplier_1, 1.0f},
      {"Khz", &CalcState::freq_multiplier_1, 1000.0f},
      {"Mhz", &CalcState::freq_multiplier_1, 1000000.0f},
      {"Ghz", &CalcState::freq_multiplier_1, 1000000000.0f},
      {"Metres", &CalcState::wave_multiplier_1, 1.0f},
      {"MilliM", &CalcState::wave_multiplier_1, 0.0010000000474974513f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const CalcState before = state_at_145_mhz();
    CalcState s = before;
    s.*c.field = 12345.0f;  // so that storing the factor in force already shows
    apply_unit_command(s, c.word);
    EXPECT_SAME_SINGLE(s.*c.field, c.factor);
    s.*c.field = before.*c.field;
    // Nothing else changes: mantissas, quantities, the recorded factors.
    testing::expect_same_state(s, before);
  }
}

TEST(UnitCommands, OtherLinesChangeNothing) {
  for (std::string_view line : {"", "hz", "KHZ", "Mhz ", " Ghz", "Freq", "Reset", "Tera", "m"}) {
    SCOPED_TRACE(line);
    CalcState s = state_at_145_mhz();
    apply_unit_command(s, line);
    EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::mhz);
    EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::m);
  }
}

TEST(CheckMultiplierChange, AUnitKeyBeforeAnyValueStoresTheFactorOnly) {
  CalcState s;
  apply_unit_command(s, "Khz");
  check_multiplier_change(s);
  apply_unit_command(s, "MilliM");
  check_multiplier_change(s);
  EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::khz);
  EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::mm);
  EXPECT_SAME_SINGLE(s.last_freq_multiplier, 0.0f);
  EXPECT_SAME_SINGLE(s.last_wave_multiplier, 0.0f);
  EXPECT_SAME_SINGLE(s.frequency_hz, 0.0f);
  EXPECT_SAME_SINGLE(s.wavelength_m, 0.0f);
  EXPECT_SAME_SINGLE(s.working_frequency_hz, 0.0f);
}

TEST(CheckMultiplierChange, TheUnitAlreadyInForceRecalculatesNothing) {
  for (std::string_view word : {"Mhz", "Metres"}) {
    SCOPED_TRACE(word);
    CalcState s = state_at_145_mhz();
    s.frequency_hz = 1.0f;  // would be overwritten by any recalculation
    s.wavelength_m = 1.0f;
    apply_unit_command(s, word);
    check_multiplier_change(s);
    EXPECT_SAME_SINGLE(s.frequency_hz, 1.0f);
    EXPECT_SAME_SINGLE(s.wavelength_m, 1.0f);
  }
}

// A frequency unit change is tested first and hides a wavelength unit change made behind
// it: "Khz" with a new wavelength factor pending takes the frequency road only.
TEST(CheckMultiplierChange, AFrequencyUnitChangeIsTestedFirst) {
  CalcState s = state_at_145_mhz();
  s.wave_multiplier_1 = unit::mm;  // pending, with the mantissa 2.067534 behind it
  apply_unit_command(s, "Khz");
  check_multiplier_change(s);
  // The frequency road derives the wavelength from 145 kHz and ranges it; the wavelength
  // road would have taken 2.067534 as millimetres.
  EXPECT_SAME_SINGLE(s.freq_multiplier_2, 145.0f);
  EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::km);
  EXPECT_SAME_SINGLE(s.wave_multiplier_2, 2.0675342f);
}

// A unit command given while the mantissa is 0 leaves last_* behind; the next
// recalculation brings them up to date.
TEST(CheckMultiplierChange, RecordedFactorsCatchUpAtTheNextRecalculation) {
  CalcState s;
  apply_unit_command(s, "Ghz");
  check_multiplier_change(s);
  apply_unit_command(s, "Metres");
  check_multiplier_change(s);
  EXPECT_SAME_SINGLE(s.last_freq_multiplier, 0.0f);
  ASSERT_TRUE(take_wavelength(s, 2.0f));
  EXPECT_SAME_SINGLE(s.last_freq_multiplier, unit::mhz);
  EXPECT_SAME_SINGLE(s.last_wave_multiplier, unit::m);
}

TEST(Ranging, FrequencyBounds) {
  struct Case {
    float hz, factor, mantissa;
  };
  const Case cases[] = {
      // The held tera factor is below the exact 10^12 and stays in GHz.
      {999999995904.0f, unit::ghz, 1000.0f},
      {std::nextafter(999999995904.0f, inf), unit::thz, 1.0000001f},
      {1e9f, unit::ghz, 1.0f},
      {std::nextafter(1e9f, 0.0f), unit::mhz, 999.99994f},
      {1e6f, unit::mhz, 1.0f},
      {1000.0f, unit::khz, 1.0f},
      {999.0f, unit::hz, 999.0f},
      {std::nextafter(1000.0f, 0.0f), unit::hz, 999.99994f},
      {0.0f, unit::hz, 0.0f},
      {-5e6f, unit::hz, -5e6f},
      {-3e38f, unit::hz, -3e38f},
      {3e38f, unit::thz, 3.0000001e26f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    CalcState s;
    s.frequency_hz = c.hz;
    EXPECT_TRUE(range_frequency(s));
    EXPECT_SAME_SINGLE(s.freq_multiplier_1, c.factor);
    EXPECT_SAME_SINGLE(s.freq_multiplier_2, c.mantissa);
  }
}

TEST(Ranging, WavelengthBounds) {
  struct Case {
    float metres, factor, mantissa;
  };
  const Case cases[] = {
      {1000.0f, unit::m, 1000.0f},  // the top bound belongs to metres
      {std::nextafter(1000.0f, inf), unit::km, 1.0000001f},
      {1.0f, unit::m, 1.0f},
      {std::nextafter(1.0f, 0.0f), unit::mm, 999.9999f},
      {unit::mm, unit::mm, 1.0f},
      {std::nextafter(unit::mm, 0.0f), unit::um, 999.99994f},
      // The held 10^-6 is below the exact decimal and still counts as micrometres.
      {9.999999974752427e-07f, unit::um, 1.0f},
      {std::nextafter(unit::um, 0.0f), unit::nm, 999.99994f},
      {unit::nm, unit::nm, 1.0f},
      {0.0f, unit::nm, 0.0f},
      {-2.0f, unit::nm, -2e9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    CalcState s;
    s.wavelength_m = c.metres;
    EXPECT_TRUE(range_wavelength(s));
    EXPECT_SAME_SINGLE(s.wave_multiplier_1, c.factor);
    EXPECT_SAME_SINGLE(s.wave_multiplier_2, c.mantissa);
  }
}

// A huge negative wavelength has no nanometre mantissa in single precision.
TEST(Ranging, AMantissaBeyondTheSingleRangeLeavesTheMultipliers) {
  CalcState s;
  s.wavelength_m = -1e30f;
  s.wave_multiplier_1 = unit::m;
  s.wave_multiplier_2 = 7.0f;
  EXPECT_FALSE(range_wavelength(s));
  EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::m);
  EXPECT_SAME_SINGLE(s.wave_multiplier_2, 7.0f);
}

TEST(Reset, ClearsTheCalculatorButNotTheRecordsOfTheLastRecalculation) {
  CalcState s = state_at_145_mhz();
  s.keyboard_selection = "Reset";
  s.coax_index = 12;
  s.coax_wavelengths = 2.5f;
  s.entered_wavelength = 3.0f;
  s.rescale_frequency = s.rescale_wavelength = true;
  reset_calculator(s);
  EXPECT_EQ(s.keyboard_selection, " RESET ");
  for (float v : {s.freq_multiplier_1, s.freq_multiplier_2, s.frequency_hz, s.working_frequency_hz,
                  s.entered_frequency, s.wave_multiplier_1, s.wave_multiplier_2, s.wavelength_m,
                  s.entered_wavelength, s.coax_wavelengths}) {
    EXPECT_SAME_SINGLE(v, 0.0f);
  }
  EXPECT_EQ(s.coax_index, 0);
  EXPECT_FALSE(s.rescale_frequency);
  EXPECT_FALSE(s.rescale_wavelength);
  EXPECT_SAME_SINGLE(s.last_freq_multiplier, unit::mhz);
  EXPECT_SAME_SINGLE(s.last_wave_multiplier, unit::m);

  // A unit command after the reset finds no value and stores its factor only.
  apply_unit_command(s, "Ghz");
  check_multiplier_change(s);
  EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::ghz);
  EXPECT_SAME_SINGLE(s.frequency_hz, 0.0f);
  EXPECT_SAME_SINGLE(s.wavelength_m, 0.0f);
  EXPECT_SAME_SINGLE(s.last_freq_multiplier, unit::mhz);
}

// -1e-22 m gives -2.9979e30 Hz, held in Hz. "Ghz" would make the mantissa a product of
// about -3e39: that step is skipped, the frequency is derived again from the wavelength and
// ranged back to Hz, and nothing holds an infinity.
TEST(OutOfRange, AUnitCommandStepBeyondTheRangeIsSkipped) {
  CalcState s;
  apply_unit_command(s, "Metres");
  ASSERT_TRUE(take_wavelength(s, -1e-22f));
  const CalcState before = s;
  EXPECT_SAME_SINGLE(before.freq_multiplier_1, unit::hz);
  apply_unit_command(s, "Ghz");
  CalcState trial = s;
  trial.freq_multiplier_changed = trial.rescale_frequency = trial.rescale_wavelength = true;
  EXPECT_FALSE(recalculate_in_range(trial));
  check_multiplier_change(s);
  EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::hz);
  EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::nm);
  testing::expect_same_state(s, before);
}

bool is_frequency_factor(float f) {
  return f == 0 || f == unit::hz || f == unit::khz || f == unit::mhz || f == unit::ghz ||
         f == unit::thz;
}
bool is_wavelength_factor(float f) {
  return f == 0 || f == unit::km || f == unit::m || f == unit::mm || f == unit::um || f == unit::nm;
}

// Long random runs of commands and typed values, extremes included: every field stays
// finite and both unit factors stay in their tables, whatever is accepted or refused.
TEST(OutOfRange, NoSequenceOfCommandsLeavesAnInfinityOrAStrayFactor) {
  const std::string_view words[] = {"Hz", "Khz", "Mhz", "Ghz", "Metres", "MilliM", "x"};
  const float typed[] = {0.0f,   -0.0f,   1.0f,  -1.0f,  1e-38f,  -1e-38f,  1e-45f,
                         1e-30f, -1e-22f, 1e29f, -1e29f, 3.4e38f, -3.4e38f, 999999995904.0f,
                         1e12f,  0.0005f, 5e-7f, 2.4e9f, 1e-10f,  7e15f,    1e-7f};
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_real_distribution<float> log_magnitude(-44.0f, 38.0f);
  auto value = [&] {
    if (pick(rng) < 50) return typed[static_cast<std::size_t>(pick(rng)) % std::size(typed)];
    const float v = std::pow(10.0f, log_magnitude(rng));
    return pick(rng) < 20 ? -v : v;
  };
  for (int run = 0; run < 300; ++run) {
    CalcState s;
    for (int step = 0; step < 40; ++step) {
      const int what = pick(rng);
      if (what < 50) {
        apply_unit_command(s, words[static_cast<std::size_t>(pick(rng)) % std::size(words)]);
        check_multiplier_change(s);
      } else if (what < 72) {
        take_frequency(s, value());
      } else if (what < 95) {
        take_wavelength(s, value());
      } else {
        reset_calculator(s);
      }
      for (float f :
           {s.freq_multiplier_1, s.freq_multiplier_2, s.frequency_hz, s.working_frequency_hz,
            s.entered_frequency, s.last_freq_multiplier, s.wave_multiplier_1, s.wave_multiplier_2,
            s.wavelength_m, s.entered_wavelength, s.last_wave_multiplier}) {
        ASSERT_TRUE(std::isfinite(f)) << "run " << run << " step " << step;
      }
      ASSERT_TRUE(is_frequency_factor(s.freq_multiplier_1)) << s.freq_multiplier_1;
      ASSERT_TRUE(is_wavelength_factor(s.wave_multiplier_1)) << s.wave_multiplier_1;
    }
  }
}

}  // namespace
}  // namespace durvo
