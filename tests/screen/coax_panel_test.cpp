// Rows 13 to 22 as text and colours, and the waveguide advisory at the end of the panel.
#include "screen/coax_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::cols;
using testing::fg;
using testing::layout;
using testing::row;

CoaxCatalogue built_in_catalogue() {
  DataCursor cursor(CATALOGUE_TEXT);
  return load_catalogue(cursor).catalogue;
}

struct Panel {
  testing::FakeTerminal terminal;
  Console console{terminal};
  CoaxCatalogue catalogue = built_in_catalogue();
  CalcState state;

  void draw() {
    console.screen().clear_screen();
    draw_coax_panel(state, catalogue, console);
  }
  std::string at(int r) const { return row(console.screen(), r); }
};

TEST(CoaxPanel, NoCableSelected) {
  Panel p;
  p.state.wavelength_m = 21.11f;
  p.state.coax_wavelengths = 0.5f;
  p.draw();

  EXPECT_EQ(p.at(12), layout({}));
  EXPECT_EQ(p.at(13), layout({{25, "F11    No Coax Type Selected    F12"}}));
  EXPECT_EQ(p.at(14), layout({}));
  EXPECT_EQ(p.at(15), layout({{1, " Coax data set  =   0"},
                              {27, " Zo Ohms         = 0"},
                              {51, " Dielectric   = None"}}));
  EXPECT_EQ(p.at(16), layout({{1, " pF per foot    =   0.0"},
                              {27, " Max RMS Volt    = 0"},
                              {51, " Outside Diameter = 0 in"}}));
  EXPECT_EQ(p.at(17), layout({{1, " pF per metre   =   0.0"},
                              {27, " Velocity Factor = 0"},
                              {51, " Outside Diameter ="},
                              {70, "  0.00"},
                              {76, " mm"}}));
  EXPECT_EQ(p.at(18), layout({}));
  EXPECT_EQ(p.at(19), layout({{25, " num key 6 + enter to increase"}}));
  // The length field starts inside its label and covers the label's " =".
  EXPECT_EQ(p.at(20), layout({{2, "  0.500"},
                              {10, "Coax wavelengths"},
                              {26, "          0.00"},
                              {43, "mm"},
                              {50, "Total capacitance   0.000"},
                              {76, "pF"}}));
  EXPECT_EQ(p.at(21), layout({{25, " num key 4 + enter to decrease"}}));
  EXPECT_EQ(p.at(22), layout({{25, " num key 2 + enter to specify "}}));
}

TEST(CoaxPanel, ALineAtTwentyMetres) {
  Panel p;
  p.state.coax_index = 45;        // RG-213
  p.state.wavelength_m = 21.11f;  // 14.2 MHz
  p.state.coax_wavelengths = 0.5f;
  p.draw();

  EXPECT_EQ(p.at(13), layout({{25, "**   RG-213 (Belden 8267)   **"}}));
  EXPECT_EQ(p.at(15), layout({{1, " Coax data set  =   45"},
                              {27, " Zo Ohms         = 50"},
                              {51, " Dielectric   = PE"}}));
  EXPECT_EQ(p.at(16), layout({{1, " pF per foot    =  30.8"},
                              {27, " Max RMS Volt    = 3700"},
                              {51, " Outside Diameter = .405 in"}}));
  EXPECT_EQ(p.at(17), layout({{1, " pF per metre   = 101.0"},
                              {27, " Velocity Factor = .66"},
                              {51, " Outside Diameter ="},
                              {70, " 10.29"},
                              {76, " mm"}}));
  // 0.66 x 21.11 m x 0.5 is 6.9663 m, of 101.04864 pF per metre.
  EXPECT_EQ(p.at(20), layout({{2, "  0.500"},
                              {10, "Coax wavelengths"},
                              {26, "          6.97"},
                              {43, "metres"},
                              {50, "Total capacitance 703.935"},
                              {76, "pF"}}));

  const ScreenModel& s = p.console.screen();
  EXPECT_EQ(fg(s, 13, 25), 11);
  for (int r : {15, 16, 17, 20}) {
    for (int c = 1; c <= 78; ++c) {
      if (s.at(r, c).ch != U' ') {
        EXPECT_EQ(fg(s, r, c), 12) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(fg(s, 19, 26), 11);
  EXPECT_EQ(fg(s, 21, 26), 11);
  EXPECT_EQ(fg(s, 22, 26), 7);
  EXPECT_EQ(s.fg(), 12) << "the command line is read in the figures' colour";
}

// One pF per metre and a velocity factor of 1, so the capacitance in pF is the wavelength.
CoaxEntry one_pf_per_metre() {
  float foot = static_cast<float>(1.0 / double(3.2808f));
  while (static_cast<float>(double(foot) * double(3.2808f)) < 1.0f) {
    foot = std::nextafter(foot, 1.0f);
  }
  while (static_cast<float>(double(foot) * double(3.2808f)) > 1.0f) {
    foot = std::nextafter(foot, 0.0f);
  }
  return {"**   test line   **", "PE", 0, 0, 50, 1.0f, foot};
}

TEST(CoaxPanel, ExactlyAThousandPicofaradsOverflowsItsPicture) {
  Panel p;
  p.catalogue.rows[1] = one_pf_per_metre();
  p.state.coax_index = 1;
  p.state.wavelength_m = 1000.0f;
  p.state.coax_wavelengths = 1.0f;
  p.draw();
  // "%1,000.000" from column 67, its last character covered by the unit.
  EXPECT_EQ(cols(p.console.screen(), 20, 43, 80),
            layout({{43, "metres"}, {50, "Total capacitance%1,000.00pF"}}).substr(42));
}

TEST(CoaxPanel, FiguresBeyondTheSingleRangeShowNoInfinity) {
  Panel p;
  p.state.coax_index = 45;
  p.state.wavelength_m = std::numeric_limits<float>::max();
  p.state.coax_wavelengths = 8.0f;
  p.draw();
  for (int r = 13; r <= 22; ++r) {
    EXPECT_EQ(p.at(r).find("Inf"), std::string::npos) << p.at(r);
    EXPECT_EQ(p.at(r).find("NaN"), std::string::npos) << p.at(r);
  }
}

// A user's line with the figures of a built-in row is drawn cell for cell as that row is:
// only the data set number differs.
TEST(CoaxPanel, AUserLineShowsAsTheBuiltInRowWithTheSameFigures) {
  struct Case {
    int built_in;
    float wavelength_m, wavelengths;
  };
  const Case cases[] = {{1, 2.0f, 0.25f},      {41, 21.11f, 3.5f}, {45, 299792.4375f, 0.5f},
                        {61, 0.0125f, 0.125f}, {66, 1e6f, 8.0f},   {45, 1000.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.built_in);
    Panel built_in, user;
    user.catalogue.user_rows = {CoaxEntry{"mine", "-", 1, 2, 3, 0.5f, 4},
                                built_in.catalogue.rows[std::size_t(c.built_in)]};
    built_in.state.coax_index = c.built_in;
    user.state.coax_index = coax_rows + 1;
    for (Panel* p : {&built_in, &user}) {
      p->state.wavelength_m = c.wavelength_m;
      p->state.coax_wavelengths = c.wavelengths;
      p->draw();
    }
    EXPECT_EQ(cols(user.console.screen(), 15, 1, 22), " Coax data set  =   68");
    for (int r = 13; r <= 22; ++r) {
      // The number's free form takes columns 20 to 23 on row 15, with its closing blank.
      for (int col = r == 15 ? 24 : 1; col <= 80; ++col) {
        ASSERT_EQ(built_in.console.screen().at(r, col), user.console.screen().at(r, col))
            << "row " << r << ", column " << col << "\n"
            << built_in.at(r) << "\n"
            << user.at(r);
      }
    }
    EXPECT_EQ(user.state.coax_length, built_in.state.coax_length);
    EXPECT_EQ(user.state.total_capacitance, built_in.state.total_capacitance);
    EXPECT_EQ(user.state.capacitance_unit, built_in.state.capacitance_unit);
  }
}

TEST(WaveguideAdvisory, OnlyAboveTwoGigahertz) {
  struct Case {
    float frequency_hz;
    bool advised;
  };
  const Case cases[] = {
      {2e9f, false},
      {std::nextafter(2e9f, 3e9f), true},
      {1e10f, true},
      {0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency_hz);
    Panel p;
    p.state.frequency_hz = c.frequency_hz;
    p.draw();
    const ScreenModel& s = p.console.screen();
    EXPECT_EQ(p.terminal.bells, c.advised ? 1 : 0);
    EXPECT_EQ(p.terminal.elapsed(), std::chrono::microseconds(c.advised ? 1000000 : 0));
    if (c.advised) {
      // Shown during the pause, in light magenta over the grey hint...
      const ScreenModel& shown = p.terminal.last_frame;
      EXPECT_EQ(row(shown, 22),
                layout({{12, "A WAVEGUIDE MAY BE A BETTER CHOICE AT THESE FREQUENCIES !"}}));
      EXPECT_EQ(fg(shown, 22, 12), 13);
      // ... then erased from column 12 to 70, leaving magenta current.
      EXPECT_EQ(p.at(22), layout({}));
      EXPECT_EQ(s.fg(), 13);
    } else {
      EXPECT_EQ(p.at(22), layout({{25, " num key 2 + enter to specify "}}));
      EXPECT_EQ(s.fg(), 12);
    }
  }
}

TEST(WaveguideAdvisory, ATrapDuringThePauseRunsThere) {
  testing::FakeTerminal terminal;
  Console console(terminal);
  int runs = 0;
  console.trap_key(TrapKey::keypad_right, [&] { ++runs; });
  terminal.key(Key::of(KeyKind::keypad_right), std::chrono::milliseconds(300));
  show_waveguide_advisory(console);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(terminal.elapsed(), std::chrono::seconds(1));
}

}  // namespace
}  // namespace durvo
