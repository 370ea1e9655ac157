// The frequency and wavelength panel, rows 7 to 11: its text, its colours and the unit
// labels it chooses from the multipliers.
#include "screen/freq_wave_panel.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calc/entry.h"
#include "calc/units.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::cols;
using testing::FakeTerminal;
using testing::row;

constexpr std::string_view frequency_header =
    " F1   Frequency in Hertz  Hz,   Multipliers 1 and 2,    Layman's Terms.";
constexpr std::string_view wavelength_header =
    " F2   Wavelength in Metres  m,  Multipliers 1 and 2,    Layman's Terms.";

// An 80-column row with each text written from its column, left to right.
std::string row_of(const std::vector<std::pair<int, std::string_view>>& items) {
  std::string r(80, ' ');
  for (const auto& [col, text] : items)
    r.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return r;
}

class PanelTest : public ::testing::Test {
 protected:
  const ScreenModel& draw() {
    console.clear_screen();
    draw_freq_wave_panel(state, console);
    return console.screen();
  }

  FakeTerminal term;
  Console console{term};
  CalcState state;
};

TEST_F(PanelTest, AFreshCalculatorShowsZerosAndNoUnits) {
  const ScreenModel& screen = draw();
  const std::string empty(80, ' ');
  const std::string zeros = row_of({{15, " 0 "}, {35, " 0 "}, {47, " 0 "}, {60, " NONE "}});
  EXPECT_EQ(row(screen, 6), empty);
  EXPECT_EQ(row(screen, 7), row_of({{3, frequency_header}}));
  EXPECT_EQ(row(screen, 8), zeros);
  EXPECT_EQ(row(screen, 9), empty);
  EXPECT_EQ(row(screen, 10), row_of({{3, wavelength_header}}));
  EXPECT_EQ(row(screen, 11), zeros);
  EXPECT_EQ(row(screen, 12), empty);
  EXPECT_EQ(state.frequency_unit_label, " NONE ");
  EXPECT_EQ(state.wavelength_unit_label, " NONE ");
}

TEST_F(PanelTest, EachValueStandsUnderItsHeadingWord) {
  const ScreenModel& screen = draw();
  for (int r : {7, 10}) {
    EXPECT_EQ(cols(screen, r, 35, 45), "Multipliers");
    EXPECT_EQ(cols(screen, r, 47, 54), "1 and 2,");
    EXPECT_EQ(cols(screen, r, 59, 73), "Layman's Terms.");
  }
}

TEST_F(PanelTest, HeadersInLightRedValuesInYellowOnBlack) {
  state.frequency_hz = 145e6f;
  state.wavelength_m = 2.0675342f;
  const ScreenModel& screen = draw();
  for (int c : {4, 40, 73}) {
    EXPECT_EQ(testing::fg(screen, 7, c), 12) << c;
    EXPECT_EQ(testing::fg(screen, 10, c), 12) << c;
  }
  for (int c : {16, 36, 48, 62}) {
    EXPECT_EQ(testing::fg(screen, 8, c), 14) << c;
    EXPECT_EQ(testing::fg(screen, 11, c), 14) << c;
  }
  for (int r = 7; r <= 11; ++r) EXPECT_EQ(testing::bg(screen, r, 40), 0) << r;
  EXPECT_EQ(screen.fg(), 14);  // left in force for the coax panel
  EXPECT_EQ(screen.bg(), 0);
}

// The label comes from the factor on every pass, by exact equality with the held
// factors; whatever text the field held before is replaced.
TEST_F(PanelTest, LabelsFollowTheMultipliers) {
  struct Case {
    float factor;
    std::string_view label;
  };
  const Case frequency[] = {
      {999999995904.0f, " THz Tera-Hertz "}, {1e9f, " GHz Giga-Hertz "}, {1e6f, " MHz Mega-Hertz "},
      {1000.0f, " kHz Kilo-Hertz "},         {1.0f, " Hz Hertz "},       {0.0f, " NONE "},
  };
  const Case wavelength[] = {
      {1000.0f, " km Kilometres "},
      {1.0f, " m Metres "},
      {0.0010000000474974513f, " mm Millimetres "},
      {9.999999974752427e-07f, " um Micrometres "},
      {9.999999717180685e-10f, " nm Nanometres "},
      {0.0f, " NONE "},
  };
  for (const auto& c : frequency) {
    SCOPED_TRACE(c.label);
    state.freq_multiplier_1 = c.factor;
    state.frequency_unit_label = "Mhz";
    const ScreenModel& screen = draw();
    EXPECT_EQ(state.frequency_unit_label, c.label);
    EXPECT_EQ(cols(screen, 8, 60, 59 + static_cast<int>(c.label.size())), c.label);
  }
  for (const auto& c : wavelength) {
    SCOPED_TRACE(c.label);
    state.wave_multiplier_1 = c.factor;
    state.wavelength_unit_label = " RESET ";
    const ScreenModel& screen = draw();
    EXPECT_EQ(state.wavelength_unit_label, c.label);
    EXPECT_EQ(cols(screen, 11, 60, 59 + static_cast<int>(c.label.size())), c.label);
  }
}

// 145 MHz in metres, then "Khz", then "MilliM", as the rows read after each command.
TEST_F(PanelTest, TheRowsOfAWorkedExample) {
  apply_unit_command(state, "Mhz");
  apply_unit_command(state, "Metres");
  ASSERT_TRUE(take_frequency(state, 145.0f));
  struct Pass {
    const char* command;
    std::string row_8, row_11;
  };
  const Pass passes[] = {
      {"", row_of({{15, " 1.45E+08 "}, {35, " 1000000 "}, {47, " 145 "}, {60, " MHz Mega-Hertz "}}),
       row_of({{15, " 2.067534 "}, {35, " 1 "}, {47, " 2.067534 "}, {60, " m Metres "}})},
      {"Khz", row_of({{15, " 145000 "}, {35, " 1000 "}, {47, " 145 "}, {60, " kHz Kilo-Hertz "}}),
       row_of({{15, " 2067.534 "}, {35, " 1000 "}, {47, " 2.067534 "}, {60, " km Kilometres "}})},
      {"MilliM",
       row_of({{15, " 1.45E+11 "}, {35, " 1E+09 "}, {47, " 145 "}, {60, " GHz Giga-Hertz "}}),
       row_of(
           {{15, " 2.067534E-03 "}, {35, " .001 "}, {47, " 2.067534 "}, {60, " mm Millimetres "}})},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(p.command);
    apply_unit_command(state, p.command);
    check_multiplier_change(state);
    const ScreenModel& screen = draw();
    EXPECT_EQ(row(screen, 8), p.row_8);
    EXPECT_EQ(row(screen, 11), p.row_11);
  }
}

TEST_F(PanelTest, TheTeraFactorAndANegativeFrequency) {
  apply_unit_command(state, "Ghz");
  ASSERT_TRUE(take_frequency(state, 1000.0f));
  EXPECT_EQ(row(draw(), 8),
            row_of({{15, " 1E+12 "}, {35, " 1E+12 "}, {47, " 1 "}, {60, " THz Tera-Hertz "}}));
  apply_unit_command(state, "Metres");
  ASSERT_TRUE(take_wavelength(state, -2.0f));
  EXPECT_EQ(
      row(draw(), 8),
      row_of({{15, "-1.498962E+08 "}, {35, " 1 "}, {47, "-1.498962E+08 "}, {60, " Hz Hertz "}}));
  EXPECT_EQ(row(draw(), 11),
            row_of({{15, "-2 "}, {35, " 1E-09 "}, {47, "-2E+09 "}, {60, " nm Nanometres "}}));
}

// The unit label is the state's own string, read by the print that writes it: a handler
// run at that print's boundary (the panel's last) gives the text written.
TEST(PanelTrap, LabelIsWrittenAsTheHandlerAtItsBoundaryLeftIt) {
  testing::KeyAtBoundaryTerminal counting;
  Console dry_run(counting);
  CalcState unchanged;
  draw_freq_wave_panel(unchanged, dry_run);

  testing::KeyAtBoundaryTerminal terminal(counting.boundaries);
  Console console(terminal);
  CalcState state;
  const std::string label = " the handler's own ";
  console.trap_key(TrapKey::keypad_right, [&] { state.wavelength_unit_label = label; });
  terminal.boundaries = 0;
  draw_freq_wave_panel(state, console);
  ASSERT_TRUE(terminal.pressed);
  EXPECT_EQ(cols(console.screen(), 11, 60, 80), label + std::string(21 - label.size(), ' '));
}

}  // namespace
}  // namespace durvo
