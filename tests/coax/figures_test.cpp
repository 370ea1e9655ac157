// Selection, piece length and the figures derived from a catalogue row.
#include "coax/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace durvo {
namespace {

constexpr float largest = std::numeric_limits<float>::max();

// The pF per foot whose product with 3.2808, rounded to single, is exactly `per_metre`.
float pf_per_foot_giving(float per_metre) {
  float foot = static_cast<float>(double(per_metre) / double(3.2808f));
  for (int i = 0; i < 16; ++i) {
    const float product = static_cast<float>(double(foot) * double(3.2808f));
    if (product == per_metre) return foot;
    foot = std::nextafter(foot, product < per_metre ? largest : 0.0f);
  }
  ADD_FAILURE() << "no pF per foot gives " << per_metre;
  return 0;
}

// A catalogue whose row 1 is the given line; every other row is empty.
CoaxCatalogue one_line(float velocity_factor, float pf_per_foot, float od_inches) {
  CoaxCatalogue catalogue;
  catalogue.rows[1].coax_velocity_factor = velocity_factor;
  catalogue.rows[1].coax_pf_per_foot = pf_per_foot;
  catalogue.rows[1].coax_od_inches = od_inches;
  return catalogue;
}

CalcState piece(float wavelength_m, float wavelengths, int row = 1) {
  CalcState state;
  state.coax_index = row;
  state.wavelength_m = wavelength_m;
  state.coax_wavelengths = wavelengths;
  return state;
}

TEST(CoaxFigures, WorkedExamplesBitForBit) {
  const CoaxCatalogue catalogue = one_line(0.75f, 16.5f, 0.266f);
  struct Case {
    float wavelength_m, wavelengths;
    float length;
    const char* length_unit;
    float capacitance;
    const char* capacitance_unit;
  };
  // The singles the figures come to when each product is formed in double and rounded once.
  const Case cases[] = {
      {2.0f, 0.25f, 375.0f, "mm", 0x1.44cc98p+4f /* 20.29995 */, "pF"},
      {299792.4375f, 0.5f, 0x1.c1b04cp+6f /* 112.42216 */, "kms", 0x1.857d48p+2f /* 6.0857716 */,
       "uF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wavelength_m);
    CalcState state = piece(c.wavelength_m, c.wavelengths);
    compute_coax_figures(state, catalogue);
    EXPECT_EQ(state.pf_per_metre, 0x1.b110ccp+5f);  // 54.1332
    EXPECT_EQ(state.coax_length, c.length);
    EXPECT_EQ(state.coax_length_unit, c.length_unit);
    EXPECT_EQ(state.total_capacitance, c.capacitance);
    EXPECT_EQ(state.capacitance_unit, c.capacitance_unit);
    EXPECT_EQ(state.od_mm, 0x1.b068dcp+2f);  // 6.7564
  }
}

TEST(CoaxFigures, LengthRangesOnStrictBounds) {
  const CoaxCatalogue catalogue = one_line(1.0f, 0.0f, 0.0f);
  struct Case {
    float metres;
    float shown;
    const char* unit;
  };
  const Case cases[] = {
      {1000.0f, 1000.0f, "metres"},
      {std::nextafter(1000.0f, 2000.0f),
       static_cast<float>(double(std::nextafter(1000.0f, 2000.0f)) / 1000), "kms"},
      {2500.0f, 2.5f, "kms"},
      {1.0f, 1.0f, "metres"},
      {std::nextafter(1.0f, 0.0f), static_cast<float>(double(std::nextafter(1.0f, 0.0f)) * 1000),
       "mm"},
      {0.0f, 0.0f, "mm"},
      {-2.0f, -2000.0f, "mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    CalcState state = piece(c.metres, 1.0f);
    compute_coax_figures(state, catalogue);
    EXPECT_EQ(state.coax_length, c.shown);
    EXPECT_EQ(state.coax_length_unit, c.unit);
  }
}

TEST(CoaxFigures, CapacitanceRangesOnStrictBounds) {
  // One pF per metre and a velocity factor of 1: the capacitance in pF is the wavelength.
  const CoaxCatalogue catalogue = one_line(1.0f, pf_per_foot_giving(1.0f), 0.0f);
  struct Case {
    float picofarads;
    float shown;
    const char* unit;
  };
  const Case cases[] = {
      {999.0f, 999.0f, "pF"},
      {1000.0f, 1000.0f, "pF"},
      {2000.0f, 2.0f, "nF"},
      {1e6f, 1000.0f, "nF"},
      {1e9f, 1000.0f, "uF"},
      // As a single, 10^12 is 999999995904: below the bound, which is the exact 10^12.
      {1e12f, 1000.0f, "mF"},
      {2e12f, 2.0f, "F"},
      {5e15f, 5000.0f, "F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picofarads);
    CalcState state = piece(c.picofarads, 1.0f);
    compute_coax_figures(state, catalogue);
    EXPECT_EQ(state.pf_per_metre, 1.0f);
    EXPECT_EQ(state.total_capacitance, c.shown);
    EXPECT_EQ(state.capacitance_unit, c.unit);
  }
}

TEST(CoaxFigures, CapacitanceOfALongPieceComesFromMetresNotKilometres) {
  const CoaxCatalogue catalogue = one_line(1.0f, pf_per_foot_giving(100.0f), 0.0f);
  CalcState state = piece(2000.0f, 1.0f);
  compute_coax_figures(state, catalogue);
  EXPECT_EQ(state.coax_length, 2.0f);
  EXPECT_EQ(state.coax_length_unit, "kms");
  EXPECT_EQ(state.total_capacitance, 200.0f);
  EXPECT_EQ(state.capacitance_unit, "nF");
}

TEST(CoaxFigures, NoLengthGivesZeroFiguresInMillimetresAndPicofarads) {
  const CoaxCatalogue catalogue = one_line(0.75f, 16.5f, 0.266f);
  const CalcState cases[] = {piece(21.11f, 0.0f, 1), piece(21.11f, 3.5f, 0)};
  for (CalcState state : cases) {
    SCOPED_TRACE(state.coax_index);
    compute_coax_figures(state, catalogue);
    EXPECT_EQ(state.coax_length, 0.0f);
    EXPECT_EQ(state.coax_length_unit, "mm");
    EXPECT_EQ(state.total_capacitance, 0.0f);
    EXPECT_EQ(state.capacitance_unit, "pF");
  }
}

TEST(CoaxFigures, ResultsBeyondTheSingleRangeStayFinite) {
  const CoaxCatalogue catalogue = one_line(1.0f, 30.0f, 0.0f);
  struct Case {
    float wavelength_m;
    float length;
    const char* length_unit;
    float capacitance;
    const char* capacitance_unit;
  };
  const Case cases[] = {
      {largest, static_cast<float>(double(largest) / 1000), "kms",
       static_cast<float>(double(largest) / 1e12), "F"},
      {-largest, -largest, "mm", -largest, "pF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wavelength_m);
    CalcState state = piece(c.wavelength_m, 4.0f);
    compute_coax_figures(state, catalogue);
    EXPECT_EQ(state.coax_length, c.length);
    EXPECT_EQ(state.coax_length_unit, c.length_unit);
    EXPECT_EQ(state.total_capacitance, c.capacitance);
    EXPECT_EQ(state.capacitance_unit, c.capacitance_unit);
  }
}

using Step = void (*)(CalcState&, const CoaxCatalogue&);

TEST(CoaxSelection, StepsToTheNeighbourAndWrapsAtBothEnds) {
  struct Case {
    int from, previous, next;
  };
  const Case cases[] = {{0, 66, 1}, {1, 0, 2}, {33, 32, 34}, {65, 64, 66}, {66, 65, 0}};
  const CoaxCatalogue catalogue;
  for (const Case& c : cases) {
    CalcState state;
    state.coax_index = c.from;
    select_previous_coax(state, catalogue);
    EXPECT_EQ(state.coax_index, c.previous) << "previous of " << c.from;
    state.coax_index = c.from;
    select_next_coax(state, catalogue);
    EXPECT_EQ(state.coax_index, c.next) << "next of " << c.from;
  }
}

TEST(CoaxSelection, SixtySevenStepsEitherWayComeBackAndLeaveTheLength) {
  const CoaxCatalogue catalogue;
  for (Step step : {&select_previous_coax, &select_next_coax}) {
    CalcState state;
    state.coax_index = 12;
    state.coax_wavelengths = 1.375f;
    for (int i = 0; i < 66; ++i) {
      step(state, catalogue);
      ASSERT_NE(state.coax_index, 12) << "back after " << i + 1 << " steps";
      ASSERT_GE(state.coax_index, 0);
      ASSERT_LE(state.coax_index, 66);
    }
    step(state, catalogue);
    EXPECT_EQ(state.coax_index, 12);
    EXPECT_EQ(state.coax_wavelengths, 1.375f);
  }
}

CoaxCatalogue with_user_rows(int count) {
  CoaxCatalogue catalogue;
  catalogue.user_rows.resize(static_cast<std::size_t>(count));
  return catalogue;
}

// The user's own lines follow row 66, and the ends wrap round them.
TEST(CoaxSelection, TheUsersLinesFollowRowSixtySixAndWrap) {
  struct Case {
    int user_rows, from, previous, next;
  };
  const Case cases[] = {
      {3, 66, 65, 67}, {3, 67, 66, 68}, {3, 69, 68, 0}, {3, 0, 69, 1},
      {1, 66, 65, 67}, {1, 67, 66, 0},  {1, 0, 67, 1},  {1000, 1066, 1065, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user_rows) + " user rows, from " + std::to_string(c.from));
    const CoaxCatalogue catalogue = with_user_rows(c.user_rows);
    CalcState state;
    state.coax_index = c.from;
    select_previous_coax(state, catalogue);
    EXPECT_EQ(state.coax_index, c.previous);
    state.coax_index = c.from;
    select_next_coax(state, catalogue);
    EXPECT_EQ(state.coax_index, c.next);
  }
  const CoaxCatalogue catalogue = with_user_rows(4);
  for (Step step : {&select_previous_coax, &select_next_coax}) {
    CalcState state;
    for (int i = 0; i < 70; ++i) {
      step(state, catalogue);
      ASSERT_NE(state.coax_index, 0) << "back after " << i + 1 << " steps";
    }
    step(state, catalogue);
    EXPECT_EQ(state.coax_index, 0);
  }
}

TEST(CoaxLength, StepsByAnEighthAndNeverGoesBelowZero) {
  CalcState state;
  state.coax_index = 7;
  shorten_coax(state);
  EXPECT_EQ(state.coax_wavelengths, 0.0f);

  lengthen_coax(state);
  EXPECT_EQ(state.coax_wavelengths, 0.125f);
  shorten_coax(state);
  shorten_coax(state);
  EXPECT_EQ(state.coax_wavelengths, 0.0f);

  for (int i = 0; i < 8000; ++i) lengthen_coax(state);
  EXPECT_EQ(state.coax_wavelengths, 1000.0f);
  for (int i = 0; i < 8001; ++i) shorten_coax(state);
  EXPECT_EQ(state.coax_wavelengths, 0.0f);
  EXPECT_FALSE(std::signbit(state.coax_wavelengths));
  EXPECT_EQ(state.coax_index, 7);
}

}  // namespace
}  // namespace durvo
