// What the two prompts do with a typed number: the frequency normalisation, the wavelength
// unit choice with its exact rescaling, and the values they refuse.
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "calc/entry.h"
#include "calc/units.h"
#include "tests/support/same_single.h"
#include "tests/support/same_state.h"

namespace durvo {
namespace {

struct Scaling {
  float typed, unit;  // typed value and the unit in force
  float unit_after, value_after;
};

void expect_scaling(const std::optional<UnitValue>& got, const Scaling& c) {
  ASSERT_TRUE(got.has_value());
  EXPECT_SAME_SINGLE(got->unit, c.unit_after);
  EXPECT_SAME_SINGLE(got->value, c.value_after);
}

TEST(NormaliseFrequency, OneStepOfEachSizeUpThenDown) {
  const Scaling cases[] = {
      {2.4e9f, unit::hz, unit::ghz, 2.4f},    // both up-steps
      {5e12f, unit::hz, unit::ghz, 5000.0f},  // only one step of each size
      {1000.0f, unit::ghz, unit::thz, 1.0f},
      {2e6f, unit::mhz, unit::thz, 2.0f},
      {1000.0f, unit::khz, unit::mhz, 1.0f},
      {999.0f, unit::khz, unit::khz, 999.0f},
      {1.0f, unit::ghz, unit::ghz, 1.0f},
      // 0.001 is not below the held 0.001, so only the 1000 down-step runs.
      {0.001f, unit::mhz, unit::khz, 1.0f},
      {0.0005f, unit::thz, unit::mhz, 500.00003f},
      {0.5f, unit::thz, unit::ghz, 500.0f},
      {1e-10f, unit::ghz, unit::hz, 0.1f},  // both down-steps
      {0.5f, unit::hz, unit::hz, 0.5f},     // values typed in hertz go no lower
      {1e-5f, unit::hz, unit::hz, 1e-5f},
      {-5.0f, unit::ghz, unit::hz, -5e9f},
      {0.0f, unit::ghz, unit::hz, 0.0f},
      {0.0f, unit::thz, unit::khz, 0.0f},
      {-1.0f, unit::thz, unit::khz, -1e9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " in " << c.unit);
    expect_scaling(normalise_frequency(c.typed, c.unit), c);
  }
}

// Values the five units cannot hold. Above terahertz the value stays as typed; below hertz
// the step that has no unit is left out and the value ends in hertz. Either way the
// mantissa times its factor is the typed value times the starting factor, bit for bit.
TEST(NormaliseFrequency, ValuesBeyondTheLadderKeepTheirProduct) {
  const Scaling cases[] = {
      {5e6f, unit::ghz, unit::ghz, 5e6f},
      {2000.0f, unit::thz, unit::thz, 2000.0f},
      {5e6f, unit::thz, unit::thz, 5e6f},
      {5e9f, unit::mhz, unit::mhz, 5e9f},  // 10^6 up to THz, then 1000 more has no unit
      {0.0005f, unit::khz, unit::hz, 0.5f},
      {0.0f, unit::khz, unit::hz, 0.0f},
      {-2.0f, unit::khz, unit::hz, -2000.0f},
      {5e-7f, unit::mhz, unit::hz, 0.5f},
      {3e-9f, unit::mhz, unit::hz, 0.003f},
      {0.0f, unit::mhz, unit::hz, 0.0f},
      {-5.0f, unit::mhz, unit::hz, -5e6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " in " << c.unit);
    const auto got = normalise_frequency(c.typed, c.unit);
    expect_scaling(got, c);
    EXPECT_SAME_SINGLE(static_cast<float>(static_cast<double>(got->value) * got->unit),
                       static_cast<float>(static_cast<double>(c.typed) * c.unit));
  }
}

TEST(NormaliseFrequency, TheProductHoldsAcrossTheRegionsBeyondTheLadder) {
  struct Region {
    float unit;
    float low, high;  // magnitudes sampled on a log scale
    bool negative_too;
  };
  const Region regions[] = {
      {unit::khz, 1e-40f, 0.00099f, true},  // below 0.001 in kHz, and every negative value
      {unit::mhz, 1e-40f, 9.9e-7f, true},  {unit::ghz, 1e6f, 3e29f, false},
      {unit::thz, 1000.0f, 3e26f, false},  {unit::mhz, 1e9f, 3e32f, false},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> any_exponent(-44.0, 26.0);
  for (const auto& r : regions) {
    std::uniform_real_distribution<double> exponent(std::log10(r.low), std::log10(r.high));
    for (int i = 0; i < 2000; ++i) {
      float v = static_cast<float>(std::pow(10.0, exponent(rng)));
      if (r.negative_too && i % 2) v = -static_cast<float>(std::pow(10.0, any_exponent(rng)));
      const auto got = normalise_frequency(v, r.unit);
      ASSERT_TRUE(got.has_value());
      ASSERT_SAME_SINGLE(static_cast<float>(static_cast<double>(got->value) * got->unit),
                         static_cast<float>(static_cast<double>(v) * r.unit))
          << v << " in " << r.unit;
    }
  }
}

TEST(NormaliseFrequency, NoUnitOrNoSingleMantissaNoNormalisation) {
  EXPECT_FALSE(normalise_frequency(1.0f, 0.0f).has_value());
  EXPECT_FALSE(normalise_frequency(1.0f, 10.0f).has_value());
  // Down-steps scale a huge negative value beyond the single range.
  EXPECT_FALSE(normalise_frequency(-1e35f, unit::mhz).has_value());
  EXPECT_FALSE(normalise_frequency(-3e38f, unit::thz).has_value());
  EXPECT_TRUE(normalise_frequency(-3e38f, unit::hz).has_value());
}

TEST(ChooseWavelengthUnit, MovesOutOfOneToAThousandMetresByExactPowersOfTen) {
  const Scaling cases[] = {
      {2.0f, unit::m, unit::m, 2.0f},
      {5000.0f, unit::m, unit::km, 5.0f},
      {1000.0f, unit::m, unit::m, 1000.0f},
      {1.0f, unit::m, unit::m, 1.0f},
      {0.5f, unit::m, unit::mm, 500.0f},
      {0.0005f, unit::m, unit::um, 500.00003f},  // 0.0005 x 10^6, not 0.0005 / held 10^-6
      {5e-7f, unit::m, unit::nm, 500.0f},
      {1500.0f, unit::mm, unit::mm, 1500.0f},  // 1.5 m stays in the unit it was typed in
      {1000.0f, unit::mm, unit::mm, 1000.0f},
      {0.5f, unit::mm, unit::um, 500.0f},
      {2e6f, unit::mm, unit::km, 2.0f},
      {500.0f, unit::um, unit::um, 500.0f},
      {2e6f, unit::um, unit::um, 2e6f},
      {0.5f, unit::km, unit::km, 0.5f},
      {1.5e12f, unit::nm, unit::km, 1.5f},
      {-2.0f, unit::m, unit::nm, -2e9f},
      {0.0f, unit::m, unit::nm, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " in " << c.unit);
    const float metres = static_cast<float>(static_cast<double>(c.typed) * c.unit);
    expect_scaling(choose_wavelength_unit(c.typed, c.unit, metres), c);
  }
}

TEST(TakeValue, NothingIsTakenWithoutAUnit) {
  CalcState s;
  EXPECT_FALSE(take_frequency(s, 145.0f));
  EXPECT_FALSE(take_wavelength(s, 2.0f));
  testing::expect_same_state(s, CalcState{});
}

// The prompts answer these with "Overflow": some figure they lead to has no single value.
TEST(TakeValue, ValuesLeadingBeyondTheSingleRangeAreRefused) {
  struct Case {
    const char* why;
    bool frequency;  // else a wavelength
    const char* unit_word;
    float typed;
  };
  const Case cases[] = {
      {"mantissa times GHz", true, "Ghz", 1e30f},
      {"mantissa times THz", true, "Ghz", 3.5e29f},  // 3.5e26 THz after the 1000 step
      {"wavelength from a tiny frequency", true, "Hz", 1e-35f},
      {"wavelength from a tiny negative frequency", true, "Hz", -1e-35f},
      {"nanometre mantissa of a tiny negative wavelength", true, "Hz", -1e-22f},
      {"huge negative value in MHz", true, "Mhz", -1e35f},
      {"huge negative value in GHz", true, "Ghz", -1e32f},
      {"typed value times MilliM, then the frequency", false, "MilliM", 1e-36f},
      {"frequency from a tiny wavelength", false, "Metres", 1e-37f},
      {"nanometre mantissa of a huge negative wavelength", false, "Metres", -1e30f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CalcState s;
    apply_unit_command(s, "Mhz");
    apply_unit_command(s, "Metres");
    ASSERT_TRUE(take_frequency(s, 145.0f));
    apply_unit_command(s, c.unit_word);
    check_multiplier_change(s);
    const CalcState before = s;
    if (c.frequency) {
      EXPECT_FALSE(frequency_entry_fits(s, c.typed));
      EXPECT_FALSE(take_frequency(s, c.typed));
    } else {
      EXPECT_FALSE(wavelength_entry_fits(s, c.typed));
      EXPECT_FALSE(take_wavelength(s, c.typed));
    }
    testing::expect_same_state(s, before);
  }
}

// Just inside the range both prompts still take the value.
TEST(TakeValue, ValuesJustInsideTheRangeAreTaken) {
  CalcState s;
  apply_unit_command(s, "Ghz");
  EXPECT_TRUE(frequency_entry_fits(s, 3e29f));
  apply_unit_command(s, "Metres");
  EXPECT_TRUE(wavelength_entry_fits(s, 1e-30f));
  EXPECT_TRUE(wavelength_entry_fits(s, 3.4e38f));
  EXPECT_TRUE(wavelength_entry_fits(s, -3e29f));
}

// A frequency entered as if "Hz", "Freq" and the number were typed: ranged as the prompt
// ranges it, the selection left at "Freq"; what the prompt would refuse changes nothing.
TEST(EnterFrequencyInHertz, EntersAsTypedOrChangesNothing) {
  CalcState s;
  apply_unit_command(s, "Mhz");
  apply_unit_command(s, "MilliM");
  ASSERT_TRUE(take_frequency(s, 145.0f));
  ASSERT_TRUE(enter_frequency_in_hertz(s, 14200000));
  EXPECT_SAME_SINGLE(s.freq_multiplier_1, unit::mhz);
  EXPECT_SAME_SINGLE(s.freq_multiplier_2, 14.2f);
  EXPECT_SAME_SINGLE(s.frequency_hz, 14200000.0f);
  EXPECT_EQ(s.keyboard_selection, "Freq");
  EXPECT_EQ(s.selection, "Freq");

  const double refused[] = {0, -5, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 1e300};
  for (double hz : refused) {
    SCOPED_TRACE(hz);
    CalcState t = s;
    EXPECT_FALSE(enter_frequency_in_hertz(t, hz));
    testing::expect_same_state(t, s);
  }
}

}  // namespace
}  // namespace durvo
