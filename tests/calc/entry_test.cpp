// The "Freq" and "W/Lngth" prompts on a scripted terminal: the refusal without a unit, the
// prompt and its colour, and the values answered with "Overflow".
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "calc/entry.h"
#include "calc/units.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/same_single.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::cols;
using testing::FakeTerminal;
using testing::row;

struct Prompt {
  const char* name;
  void (*enter)(CalcState&, Console&);
  const char* unit_word;   // a unit of the prompt's own quantity
  const char* other_word;  // a unit of the other quantity, which does not help
  const char* refusal;
  const char* prompt;
};

const Prompt prompts[] = {
    {"Freq", enter_frequency, "Mhz", "Metres", " PLEASE CHOOSE A MULTIPLIER FIRST.  e.g. F4-F7 ",
     " Frequency value please = "},
    {"W/Lngth", enter_wavelength, "Metres", "Mhz",
     " PLEASE CHOOSE A MULTIPLIER FIRST.  e.g. F8-F9 ", " Wavelength value please = "},
};

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The row as it must look with `text` written from column `col` on an empty row.
std::string row_with(int col, std::string_view text) {
  std::string r = blanks(static_cast<std::size_t>(col - 1)) + std::string(text);
  return r + blanks(80 - r.size());
}

TEST(EntryPrompt, RefusesWithoutAUnitOfItsOwnQuantity) {
  for (const auto& p : prompts) {
    SCOPED_TRACE(p.name);
    FakeTerminal term;
    Console console(term);
    CalcState s;
    apply_unit_command(s, p.other_word);
    const CalcState before = s;
    p.enter(s, console);

    EXPECT_EQ(term.bells, 1);
    EXPECT_EQ(row(console.screen(), 6), row_with(17, p.refusal));
    EXPECT_EQ(testing::fg(console.screen(), 6, 17), 9);
    EXPECT_EQ(testing::bg(console.screen(), 6, 17), 0);
    EXPECT_EQ(term.elapsed().count(), 899999);
    EXPECT_SAME_SINGLE(s.freq_multiplier_1, before.freq_multiplier_1);
    EXPECT_SAME_SINGLE(s.wave_multiplier_1, before.wave_multiplier_1);
    EXPECT_FALSE(s.rescale_frequency || s.rescale_wavelength);
  }
}

TEST(EntryPrompt, AsksAtRowSixColumnTwentyTwoAndTakesTheValue) {
  for (const auto& p : prompts) {
    SCOPED_TRACE(p.name);
    FakeTerminal term;
    Console console(term);
    CalcState s;
    apply_unit_command(s, p.unit_word);
    term.type("2\r");
    p.enter(s, console);

    EXPECT_EQ(term.bells, 1);
    EXPECT_EQ(row(console.screen(), 6), row_with(22, std::string(p.prompt) + "2"));
    EXPECT_EQ(testing::fg(console.screen(), 6, 22), 9);
    EXPECT_TRUE(term.script_done());
    EXPECT_FALSE(s.rescale_frequency || s.rescale_wavelength);
  }
}

TEST(EntryPrompt, TheTypedValueReachesTheCalculator) {
  FakeTerminal term;
  Console console(term);
  CalcState s;
  apply_unit_command(s, "Mhz");
  term.type("14.2\r");
  enter_frequency(s, console);
  EXPECT_SAME_SINGLE(s.freq_multiplier_2, 14.2f);
  EXPECT_SAME_SINGLE(s.wavelength_m, 21.112144f);

  apply_unit_command(s, "Metres");
  term.type("5000\r");
  enter_wavelength(s, console);
  EXPECT_SAME_SINGLE(s.wave_multiplier_1, unit::km);
  EXPECT_SAME_SINGLE(s.wave_multiplier_2, 5.0f);
  EXPECT_SAME_SINGLE(s.freq_multiplier_2, 59.95849f);
}

// Whether the number is too large itself or leads to a figure beyond the single range, the
// prompt answers "Overflow" and "Redo from start" and asks again.
TEST(EntryPrompt, AnswersOverflowAndAsksAgain) {
  struct Case {
    const char* why;
    void (*enter)(CalcState&, Console&);
    const char* unit_word;
    const char* typed;
    float accepted_mantissa;
  };
  const Case cases[] = {
      {"mantissa times GHz", enter_frequency, "Ghz", "1E30", 145.0f},
      {"wavelength of a tiny frequency", enter_frequency, "Hz", "1E-35", 145.0f},
      {"a number beyond the single range", enter_frequency, "Hz", "1E39", 145.0f},
      {"frequency of a tiny wavelength", enter_wavelength, "Metres", "1E-37", 145.0f},
      {"nanometre mantissa", enter_wavelength, "Metres", "-1E30", 145.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    FakeTerminal term;
    Console console(term);
    CalcState s;
    apply_unit_command(s, c.unit_word);
    const CalcState before = s;
    term.type(std::string(c.typed) + "\r145\r");
    c.enter(s, console);

    std::string screen_text;
    for (int r = 1; r <= 24; ++r) screen_text += row(console.screen(), r) + "\n";
    const auto overflow = screen_text.find("Overflow");
    ASSERT_NE(overflow, std::string::npos) << screen_text;
    EXPECT_NE(screen_text.find("Redo from start", overflow), std::string::npos) << screen_text;
    EXPECT_TRUE(term.script_done());
    const bool frequency = c.enter == enter_frequency;
    EXPECT_SAME_SINGLE(frequency ? s.freq_multiplier_2 : s.wave_multiplier_2, c.accepted_mantissa);
    EXPECT_SAME_SINGLE(frequency ? s.freq_multiplier_1 : s.wave_multiplier_1,
                       frequency ? before.freq_multiplier_1 : before.wave_multiplier_1);
  }
}

}  // namespace
}  // namespace durvo
