// The calculator's worked examples, end to end without a console: unit commands as the
// dispatch runs them (the factor, then the check), and typed values as the prompts hand
// them over. Every stored single is compared bit for bit.
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "calc/entry.h"
#include "calc/units.h"
#include "tests/support/same_single.h"

namespace durvo {
namespace {

// One action of an example. The kind decides which of the other two members run() reads: word for
// a unit command, value for the two typed kinds.
struct Step {
  enum Kind { unit_word, frequency, wavelength } kind;
  std::string_view word;
  double value;  // as typed: decimal to double, then to single
};
// This builder and the two below let the examples read like the keys pressed. Step is filled by
// position, so its members must stay in the order kind, word, value.
Step word(std::string_view w) {
  return {Step::unit_word, w, 0};
}
Step freq(double v) {
  return {Step::frequency, {}, v};
}
Step wave(double v) {
  return {Step::wavelength, {}, v};
}

// The state is taken as it stands and is not cleared, so a second call goes on from where the
// first ended. The return type has to be void because a failing ASSERT_TRUE returns from here
// without a value.
void run(CalcState& state, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::unit_word:
        // This call stores the new factor and nothing else. After 145 MHz, "Khz" leaves
        // frequency_hz at 1.45e+08 until the check below multiplies the mantissa 145 by 1000 and
        // gets 145000, so the two calls must stay in this order.
        apply_unit_command(state, step.word);
        check_multiplier_change(state);
        break;
      case Step::frequency:
        // The double is narrowed here, so 14.2 arrives as the single nearest to it. A refused
        // value skips the remaining steps but returns only from run(): the calling test still goes
        // on to compare the state.
        ASSERT_TRUE(take_frequency(state, static_cast<float>(step.value))) << step.value;
        break;
      case Step::wavelength:
        ASSERT_TRUE(take_wavelength(state, static_cast<float>(step.value))) << step.value;
        break;
    }
  }
}

// The figures expected after the last step, filled by position from the brace lists below. All
// seven are floats, so swapping two members still compiles and compares the wrong figures. On each
// side the mantissa times its factor gives the quantity up to rounding: 145 x 10^6 = 1.45e+08.
struct Figures {
  float frequency_hz, freq_multiplier_1, freq_multiplier_2, working_frequency_hz;
  float wavelength_m, wave_multiplier_1, wave_multiplier_2;
};

struct Example {
  const char* name;
  std::vector<Step> steps;
  Figures expected;
};

// The first example traced: 145 with 10^6 in force gives 1.45e+08 Hz, 299792448 / 1.45e+08 gives
// 2.0675342 m, and ranging picks metres although no wavelength unit was chosen. Figures such as
// 144.99998 are the rounding that single precision leaves after a trip through the other quantity;
// tidying them to 145 would fail the test.
TEST(WorkedExamples, EveryStoredSingleMatches) {
  const Example examples[] = {
      {"145 MHz",
       {word("Mhz"), freq(145)},
       {1.45e+08f, unit::mhz, 145.0f, 1.45e+08f, 2.0675342f, unit::m, 2.0675342f}},
      {"145 MHz, then Khz: 145 kHz, 2.067534 km",
       {word("Mhz"), freq(145), word("Khz")},
       {145000.0f, unit::khz, 145.0f, 145000.0f, 2067.5342f, unit::km, 2.0675342f}},
      {"145 MHz in metres, then MilliM: 2.067534 mm, 144.999985 GHz",
       {word("Mhz"), freq(145), word("Metres"), word("MilliM")},
       {1.4499999e+11f, unit::ghz, 144.99998f, 1.4499999e+11f, 0.0020675343f, unit::mm,
        2.0675342f}},
      {"145 mm, then Metres: re-derived from the ranged frequency, 144.99998 m",
       {word("MilliM"), wave(145), word("Metres")},
       {2067534.2f, unit::mhz, 2.0675342f, 2067534.2f, 144.99998f, unit::m, 144.99998f}},
      {"14.2 MHz",
       {word("Mhz"), freq(14.2)},
       {1.42e+07f, unit::mhz, 14.2f, 1.42e+07f, 21.112144f, unit::m, 21.112144f}},
      {"2400000000 Hz: both up-steps, 2.4 GHz",
       {word("Hz"), freq(2400000000)},
       {2.4e+09f, unit::ghz, 2.4f, 2.4e+09f, 0.12491352f, unit::mm, 124.91351f}},
      {"1000 GHz: 1 THz",
       {word("Ghz"), freq(1000)},
       {1e+12f, unit::thz, 1.0f, 1e+12f, 0.00029979245f, unit::um, 299.79245f}},
      {"2000000 MHz: 2 THz",
       {word("Mhz"), freq(2000000)},
       {2e+12f, unit::thz, 2.0f, 2e+12f, 0.00014989622f, unit::um, 149.89622f}},
      {"1000 kHz: 1 MHz",
       {word("Khz"), freq(1000)},
       {1000000.0f, unit::mhz, 1.0f, 1000000.0f, 299.79245f, unit::m, 299.79245f}},
      {"999 kHz stays",
       {word("Khz"), freq(999)},
       {999000.0f, unit::khz, 999.0f, 999000.0f, 300.09253f, unit::m, 300.09253f}},
      {"0.001 MHz is not below the held 0.001: 1 kHz",
       {word("Mhz"), freq(0.001)},
       {1000.0f, unit::khz, 1.0f, 1000.0f, 299792.44f, unit::km, 299.79245f}},
      {"THz in force, 0.0005: 500.00003 MHz",
       {word("Ghz"), freq(1000), freq(0.0005)},
       {5.0000003e+08f, unit::mhz, 500.00003f, 5.0000003e+08f, 0.5995849f, unit::mm, 599.58484f}},
      {"THz in force, 0.5: 500 GHz",
       {word("Ghz"), freq(1000), freq(0.5)},
       {5e+11f, unit::ghz, 500.0f, 5e+11f, 0.0005995849f, unit::um, 599.5849f}},
      {"1e-10 GHz: both down-steps, 0.1 Hz",
       {word("Ghz"), freq(1e-10)},
       {0.1f, unit::hz, 0.1f, 0.1f, 2.9979244e+09f, unit::km, 2997924.2f}},
      {"0.5 Hz stays",
       {word("Hz"), freq(0.5)},
       {0.5f, unit::hz, 0.5f, 0.5f, 5.995849e+08f, unit::km, 599584.9f}},
      {"299792448 Hz: exactly 1 m",
       {word("Hz"), freq(299792448)},
       {2.9979245e+08f, unit::mhz, 299.79245f, 2.9979245e+08f, 1.0f, unit::m, 1.0f}},
      {"2 m",
       {word("Metres"), wave(2)},
       {1.4989622e+08f, unit::mhz, 149.89622f, 1.4989622e+08f, 2.0f, unit::m, 2.0f}},
      {"5000 m: 5 km",
       {word("Metres"), wave(5000)},
       {59958.49f, unit::khz, 59.95849f, 59958.49f, 5000.0f, unit::km, 5.0f}},
      {"1000 m stays",
       {word("Metres"), wave(1000)},
       {299792.44f, unit::khz, 299.79245f, 299792.44f, 1000.0f, unit::m, 1000.0f}},
      {"1 m stays",
       {word("Metres"), wave(1)},
       {2.9979245e+08f, unit::mhz, 299.79245f, 2.9979245e+08f, 1.0f, unit::m, 1.0f}},
      {"0.5 m: 500 mm",
       {word("Metres"), wave(0.5)},
       {5.995849e+08f, unit::mhz, 599.5849f, 5.995849e+08f, 0.5f, unit::mm, 500.0f}},
      {"0.0005 m: 500.00003 um",
       {word("Metres"), wave(0.0005)},
       {5.9958487e+11f, unit::ghz, 599.58484f, 5.9958487e+11f, 0.0005f, unit::um, 500.00003f}},
      {"0.0000005 m: 500 nm",
       {word("Metres"), wave(5e-07)},
       {5.995849e+14f, unit::thz, 599.5849f, 5.995849e+14f, 5e-07f, unit::nm, 500.0f}},
      {"1500 mm stays mm",
       {word("MilliM"), wave(1500)},
       {1.9986162e+08f, unit::mhz, 199.86162f, 1.9986162e+08f, 1.5000001f, unit::mm, 1500.0f}},
      {"1000 mm: exactly 1 m, mm kept",
       {word("MilliM"), wave(1000)},
       {2.9979245e+08f, unit::mhz, 299.79245f, 2.9979245e+08f, 1.0f, unit::mm, 1000.0f}},
      {"0.5 mm: 500 um",
       {word("MilliM"), wave(0.5)},
       {5.9958487e+11f, unit::ghz, 599.58484f, 5.9958487e+11f, 0.0005f, unit::um, 500.0f}},
      {"2000000 mm: 2 km",
       {word("MilliM"), wave(2000000)},
       {149896.22f, unit::khz, 149.89622f, 149896.22f, 2000.0001f, unit::km, 2.0f}},
      {"um in force, 500 stays um",
       {word("Ghz"), freq(1000), wave(500)},
       {5.9958487e+11f, unit::ghz, 599.58484f, 5.9958487e+11f, 0.0005f, unit::um, 500.0f}},
      {"-2 m: nm, negative frequency in Hz",
       {word("Metres"), wave(-2)},
       {-1.4989622e+08f, unit::hz, -1.4989622e+08f, -1.4989622e+08f, -2.0f, unit::nm, -2e+09f}},
      {"0 m: nm, frequency kept",
       {word("Metres"), wave(2), wave(0)},
       {1.4989622e+08f, unit::mhz, 149.89622f, 1.4989622e+08f, 0.0f, unit::nm, 0.0f}},
      {"0 typed: no wavelength derived, frequency_hz kept",
       {word("Mhz"), freq(145), freq(0)},
       {1.45e+08f, unit::hz, 0.0f, 0.0f, 2.0675342f, unit::m, 2.0675342f}},
      {"0 MHz typed, then MilliM",
       {word("Mhz"), freq(145), word("Metres"), freq(0), word("MilliM")},
       {1.4499999e+11f, unit::ghz, 144.99998f, 1.4499999e+11f, 0.0020675343f, unit::mm,
        2.0675342f}},
  };
  for (const auto& ex : examples) {
    SCOPED_TRACE(ex.name);
    // Each example starts from an empty state, so no unit carries over from the one before. Those
    // that need THz or micrometres in force therefore type 1000 GHz first, which becomes 1 THz and
    // 299.79245 um.
    CalcState s;
    run(s, ex.steps);
    const Figures& e = ex.expected;
    EXPECT_SAME_SINGLE(s.frequency_hz, e.frequency_hz);
    EXPECT_SAME_SINGLE(s.freq_multiplier_1, e.freq_multiplier_1);
    EXPECT_SAME_SINGLE(s.freq_multiplier_2, e.freq_multiplier_2);
    // This equals frequency_hz in every example but "0 typed": there the working value becomes 0
    // while frequency_hz keeps the earlier 1.45e+08.
    EXPECT_SAME_SINGLE(s.working_frequency_hz, e.working_frequency_hz);
    EXPECT_SAME_SINGLE(s.wavelength_m, e.wavelength_m);
    EXPECT_SAME_SINGLE(s.wave_multiplier_1, e.wave_multiplier_1);
    EXPECT_SAME_SINGLE(s.wave_multiplier_2, e.wave_multiplier_2);
    // What every recalculation leaves behind.
    EXPECT_SAME_SINGLE(s.last_freq_multiplier, s.freq_multiplier_1);
    EXPECT_SAME_SINGLE(s.last_wave_multiplier, s.wave_multiplier_1);
    // The flags steer a recalculation, so all four must be down again when a step is over, or they
    // would still be up when the next one begins.
    EXPECT_FALSE(s.freq_multiplier_changed || s.wave_multiplier_changed || s.rescale_frequency ||
                 s.rescale_wavelength);
  }
}

// entered_wavelength keeps the typed value while its mantissa may be rescaled;
// entered_frequency is normalised in place with the mantissa.
TEST(WorkedExamples, EnteredValuesHoldWhatThePromptsStore) {
  // One state serves both runs below, because the second relies on the unit that the first leaves
  // in force.
  CalcState s;
  run(s, {word("Metres"), wave(0.5)});
  EXPECT_SAME_SINGLE(s.wave_multiplier_2, 500.0f);
  EXPECT_SAME_SINGLE(s.entered_wavelength, 0.5f);
  // The 0.5 m above gave 5.995849e+08 Hz, ranged to 599.5849 MHz, so "Mhz" stores the factor
  // already there and nothing is recalculated. The typed 0.5 is then below 1 and takes one
  // down-step, to 500 kHz.
  run(s, {word("Mhz"), freq(0.5)});  // MHz is in force already after the wavelength
  EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::khz);
  EXPECT_SAME_SINGLE(s.freq_multiplier_2, 500.0f);
  // The rescaled 500 is expected here, not the typed 0.5, unlike entered_wavelength above.
  EXPECT_SAME_SINGLE(s.entered_frequency, 500.0f);
}

}  // namespace
}  // namespace durvo
