// The console operations against a scripted terminal: line input with its echo, editing,
// limits and function-key texts; key traps and step boundaries; pauses; bell.
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::cols;
using testing::FakeTerminal;
using testing::row;
using us = std::chrono::microseconds;

const Key keypad_left = Key::of(KeyKind::keypad_left);
const Key keypad_right = Key::of(KeyKind::keypad_right);

class ConsoleTest : public ::testing::Test {
 protected:
  const ScreenModel& screen() const { return console.screen(); }
  void cursor_at(int r, int c) const {
    EXPECT_EQ(screen().cursor_row(), r);
    EXPECT_EQ(screen().cursor_col(), c);
  }
  void trap(TrapKey key, int& runs) {
    console.trap_key(key, [&runs] { ++runs; });
  }

  FakeTerminal term;
  Console console{term};
};

TEST(TakeLineText, AppliesTheBlankQuoteAndCommaRule) {
  struct Case {
    const char* line;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"  Freq  ", "Freq"},
      {"\t Freq", "Freq"},
      {"Fr eq", "Fr eq"},
      {"", ""},
      {"   ", ""},
      {"\" Mhz\"", " Mhz"},
      {"  \"a,b\"  \t", "a,b"},
      {"\"\"", ""},
      {"\"open  ", "open  "},  // no closing quote: the rest of the line, as it is
      {"a\"b\"", "a\"b\""},    // a quote only counts at the start
      {"Freq,Mhz", std::nullopt},
      {",", std::nullopt},
      {"\"Mhz\" x", std::nullopt},
      {"\"Mhz\"\"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(take_line_text(c.line), c.text) << '[' << c.line << ']';
  }
}

TEST_F(ConsoleTest, CommandLineEchoesAfterTheQuestionMarkInTheCurrentColours) {
  console.set_colour(12, 0, 0);
  console.locate(23, 43);
  term.type("Freq\r", us{10});
  EXPECT_EQ(console.read_line("", true), "Freq");
  EXPECT_EQ(cols(screen(), 23, 43, 49), "? Freq ");
  EXPECT_EQ(screen().at(23, 43).fg, 12);
  EXPECT_EQ(screen().at(23, 45).fg, 12);
  cursor_at(24, 1);
  // While it waited, the terminal showed the prompt with the cursor after it.
  EXPECT_TRUE(term.cursor_visible);
  EXPECT_EQ(cols(term.last_frame, 23, 43, 44), "? ");
  EXPECT_EQ(term.last_frame.cursor_col(), 45);
}

TEST_F(ConsoleTest, BlanksAroundTheWordAreDropped) {
  term.type("  Freq  \r");
  EXPECT_EQ(console.read_line("", true), "Freq");
  term.type("\" Mhz\"\r");
  EXPECT_EQ(console.read_line("", true), " Mhz");
}

TEST_F(ConsoleTest, RejectedLinesAskAgainBelowRedoFromStart) {
  console.locate(11, 1);
  console.print_text("row below the line", LineEnd::stay);
  console.locate(10, 1);
  term.type("Freq,Mhz\r\"Mhz\" x\r  Mhz \r");
  EXPECT_EQ(console.read_line("> ", true), "Mhz");
  EXPECT_EQ(row(screen(), 10).substr(0, 14), "> ? Freq,Mhz  ");
  EXPECT_EQ(row(screen(), 11).substr(0, 19), "row below the line ");
  EXPECT_EQ(row(screen(), 12).substr(0, 16), "Redo from start ");
  EXPECT_EQ(row(screen(), 13).substr(0, 12), "> ? \"Mhz\" x ");
  EXPECT_EQ(row(screen(), 14), std::string(80, ' '));
  EXPECT_EQ(row(screen(), 15).substr(0, 16), "Redo from start ");
  EXPECT_EQ(row(screen(), 16).substr(0, 11), "> ?   Mhz  ");
  cursor_at(17, 1);
}

TEST_F(ConsoleTest, RejectedCommandLineOnRow23ScrollsTheWindow) {
  console.locate(24, 1);
  console.print_text("row 24", LineEnd::stay);
  console.locate(23, 43);
  term.type("a,b\r", us{5}).type("ok\r", us{5});
  EXPECT_EQ(console.read_line("", true), "ok");
  // Four line ends from row 23 have scrolled the window up three rows.
  EXPECT_EQ(cols(screen(), 20, 43, 48), "? a,b ");
  EXPECT_EQ(row(screen(), 21).substr(0, 7), "row 24 ");
  EXPECT_EQ(row(screen(), 22).substr(0, 16), "Redo from start ");
  EXPECT_EQ(row(screen(), 23), "? ok" + std::string(76, ' '));
  EXPECT_EQ(row(screen(), 24), std::string(80, ' '));
  cursor_at(24, 1);
}

TEST_F(ConsoleTest, RawLineKeepsTheLineAsTyped) {
  term.type("  1,2 \r");
  EXPECT_EQ(console.read_raw_line("N = ", false), "  1,2 ");
  EXPECT_EQ(row(screen(), 1).substr(0, 11), "N =   1,2  ");
  cursor_at(2, 1);
}

TEST_F(ConsoleTest, A256thCharacterIsRefusedWithABeep) {
  console.locate(10, 1);
  term.type(std::string(260, 'a') + "\r");
  EXPECT_EQ(console.read_line("", false), std::string(255, 'a'));
  EXPECT_EQ(term.bells, 5);
  // 255 characters from column 1: three full rows and 15 columns.
  EXPECT_EQ(row(screen(), 12), std::string(80, 'a'));
  EXPECT_EQ(row(screen(), 13), std::string(15, 'a') + std::string(65, ' '));
  cursor_at(14, 1);
}

// The terminal says which keys of a read are printable; the line input skips those of a
// paste past its end, but not what comes after them, in this read or the next.
TEST_F(ConsoleTest, APastePastTheLineEndStopsAtItsEnter) {
  console.locate(10, 1);
  term.type(std::string(300, 'a'));
  term.type(std::string(100, 'b') + "\rcd\r", us{5});
  EXPECT_EQ(console.read_line("", false), std::string(255, 'a'));
  EXPECT_EQ(term.bells, 145);
  EXPECT_EQ(console.read_line("", false), "cd");
  // A read that begins with something else: no run is known in it.
  term.type(std::string(200, 'a'), us{5});
  term.type("\x01" + std::string(100, 'b') + "\ref\r", us{5});
  EXPECT_EQ(console.read_line("", false), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_EQ(term.bells, 145 + 46);
  EXPECT_EQ(console.read_line("", false), "ef");
}

TEST_F(ConsoleTest, OnlyPrintableTextAndTabReachTheLine) {
  console.locate(5, 1);
  term.type("a\tb");
  term.key(Key::character(U'\x01'));
  term.key(Key::character(U'\u00e9'));
  term.key(Key::character(U'\x7f'));
  term.key(Key::of(KeyKind::arrow_left));
  term.key(keypad_right);  // no trap armed: ignored like an arrow
  term.type("c\r");
  EXPECT_EQ(console.read_line("", false), "a\tbc");
  EXPECT_EQ(cols(screen(), 5, 1, 5), "a bc ");
  EXPECT_EQ(term.bells, 3);
}

// The keypad's 2 types its digit until its trap is armed, its cursor-down form nothing;
// armed, both only mark the trap, which runs once at the next boundary.
TEST_F(ConsoleTest, KeypadTwoTypesItsDigitUntilItsTrapIsArmed) {
  const Key down = Key::of(KeyKind::keypad_down);
  console.locate(5, 1);
  term.type("1").key(Key::keypad_two()).key(down).key(Key::of(KeyKind::arrow_down)).type("3\r");
  EXPECT_EQ(console.read_line("", false), "123");
  EXPECT_EQ(cols(screen(), 5, 1, 4), "123 ");
  EXPECT_EQ(term.bells, 0);

  int runs = 0;
  trap(TrapKey::keypad_down, runs);
  term.type("4", us{5}).key(Key::keypad_two()).key(down).type("5\r");
  EXPECT_EQ(console.read_line("", false), "45");
  EXPECT_EQ(runs, 0);
  console.step_boundary();
  EXPECT_EQ(runs, 1);
}

// A mode without a screen hears of the messages and the refused keys apart.
TEST(ConsoleNotes, MessagesAndRefusedKeysAreToldToTheReports) {
  struct Notes : ConsoleReports {
    void message(std::string_view text) override { messages.emplace_back(text); }
    void refused(const Key& key, Refusal why) override { refusals.emplace_back(key.ch, why); }
    std::vector<std::string> messages;
    std::vector<std::pair<char32_t, Refusal>> refusals;
  } notes;
  FakeTerminal term;
  Console console(term, notes);
  term.type("a,b\r");
  term.key(Key::character(U'\x01'));
  // Past the line's end: one refused key, then the rest of the paste at once.
  term.type(std::string(258, 'x') + "\r");
  EXPECT_EQ(console.read_line("", true), std::string(255, 'x'));
  console.show_message("Overflow", LineEnd::newline);
  console.print_text("not a message", LineEnd::newline);
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"Redo from start", "Overflow"}));
  EXPECT_EQ(notes.refusals,
            (std::vector<std::pair<char32_t, Refusal>>{{U'\x01', Refusal::character},
                                                       {U'x', Refusal::line_full},
                                                       {U'x', Refusal::line_full},
                                                       {U'x', Refusal::line_full}}));
  EXPECT_EQ(term.bells, 4);  // each refusal still rings
}

TEST_F(ConsoleTest, FunctionKeysTypeTheirTexts) {
  console.set_soft_key(6, "Mhz\r");
  console.set_soft_key(1, "ab\rcd");
  console.locate(23, 43);

  term.fn(6);  // no Enter needed: the text ends in a carriage return
  EXPECT_EQ(console.read_line("", true), "Mhz");
  EXPECT_EQ(cols(screen(), 23, 43, 48), "? Mhz ");
  EXPECT_TRUE(term.script_done());

  term.type("x").fn(6);
  EXPECT_EQ(console.read_line("", true), "xMhz");

  // What follows a carriage return is read before any key typed after the function key.
  term.fn(1).type("e\r");
  EXPECT_EQ(console.read_line("", true), "ab");
  EXPECT_EQ(console.read_line("", true), "cde");

  term.fn(3).fn(12).type("q\r");  // keys without a text deliver nothing
  EXPECT_EQ(console.read_line("", true), "q");
}

TEST_F(ConsoleTest, ClickOnASoftKeyLabelActsAsThatKey) {
  console.set_soft_key(6, "Mhz\r");
  console.set_soft_key(10, "Quit\r");
  console.show_soft_key_line(true);
  console.locate(23, 43);
  term.key(Key::mouse_press(25, 43));  // the label field of F6
  EXPECT_EQ(console.read_line("", true), "Mhz");
  term.key(Key::mouse_press(25, 73)).key(Key::mouse_press(25, 79));  // F10's number, its field
  EXPECT_EQ(console.read_line("", true), "Quit");
  EXPECT_EQ(console.read_line("", true), "Quit");
  // The blank after a field, a key without a text and the rows above are nothing to click.
  term.key(Key::mouse_press(25, 48)).key(Key::mouse_press(25, 10)).key(Key::mouse_press(24, 43));
  term.type("x\r");
  EXPECT_EQ(console.read_line("", true), "x");
  // A click during a pause is kept like the key it stands for.
  term.key(Key::mouse_press(25, 42), us{10});
  console.pause(100);
  EXPECT_EQ(console.read_line("", true), "Mhz");
  EXPECT_EQ(term.bells, 0);
}

TEST_F(ConsoleTest, ClickTargetsCountOnlyWhileTheirLineInputWaits) {
  int runs = 0;
  trap(TrapKey::keypad_right, runs);
  const Key keys[] = {keypad_right, Key::of(KeyKind::enter)};
  const ClickTarget targets[] = {{"click me", keys}};
  console.locate(5, 25);
  console.print_text("click me", LineEnd::stay);
  auto read = [&](std::span<const ClickTarget> clicks) {
    console.locate(23, 43);  // so that no Enter scrolls the text away
    return console.read_line("", true, clicks);
  };

  // Each script starts later than the locate before the line input, so that its keys arrive
  // while the line input waits.
  term.type("ab", us{10}).key(Key::mouse_press(5, 32));
  EXPECT_EQ(read(targets), "ab");
  console.step_boundary();
  EXPECT_EQ(runs, 1);

  term.key(Key::mouse_press(5, 24), us{10}).key(Key::mouse_press(5, 33)).type("cd\r");
  EXPECT_EQ(read(targets), "cd");  // beside the text: nothing
  // Not this line input's targets, nor a click before it began.
  term.key(Key::mouse_press(5, 25), us{10}).type("ef\r");
  EXPECT_EQ(read({}), "ef");
  term.key(Key::mouse_press(5, 25), us{10});
  console.pause(100);
  term.type("gh\r", us{10});
  EXPECT_EQ(read(targets), "gh");
  console.step_boundary();
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, BackspaceRemovesTheCharacterBeforeTheCursor) {
  console.locate(4, 1);
  console.print_text("....................", LineEnd::stay);
  console.locate(4, 1);
  const Key bs = Key::of(KeyKind::backspace);
  term.type("abc").key(bs).key(bs).type("Z");
  term.key(bs).key(bs).key(bs).type("XY\r");  // one more than the line holds
  EXPECT_EQ(console.read_line("P> ", false), "XY");
  // The prompt stays; the cells behind the echo are blanks; the rest of the row is kept.
  EXPECT_EQ(cols(screen(), 4, 1, 10), "P> XY ....");
}

TEST_F(ConsoleTest, BackspaceCrossesAWrappedRow) {
  console.locate(5, 78);
  const Key bs = Key::of(KeyKind::backspace);
  term.type("abcd").key(bs).key(bs).key(bs).type("Z\r");
  EXPECT_EQ(console.read_line("", false), "aZ");
  EXPECT_EQ(cols(screen(), 5, 78, 80), "aZ ");
  EXPECT_EQ(cols(screen(), 6, 1, 2), "  ");
  cursor_at(6, 1);
}

TEST_F(ConsoleTest, CtrlCWritesBreakAfterTheTypedTextAndStops) {
  console.locate(23, 43);
  term.type("ab").key(Key::of(KeyKind::ctrl_c)).type("cd\r");
  try {
    console.read_line("", true);
    FAIL() << "no ProgramStop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, break_status);
    EXPECT_EQ(stop.message, "");
  }
  EXPECT_EQ(cols(term.last_frame, 23, 43, 55), "? ab*Break*  ");
}

TEST_F(ConsoleTest, TrapRunsOnceAtTheBoundaryAfterTheLineInput) {
  int runs = 0;
  std::string selection;
  console.trap_key(TrapKey::keypad_left, [&] {
    ++runs;
    selection = "Decrease Coax Length";
  });
  console.locate(23, 43);
  term.key(keypad_left, us{5}).type("Quit", us{5}).key(keypad_left, us{5}).enter(us{5});
  selection = console.read_line("", true);
  EXPECT_EQ(runs, 0);  // not inside the line input, not even after Enter
  EXPECT_EQ(selection, "Quit");
  EXPECT_EQ(cols(screen(), 23, 43, 50), "? Quit  ");  // the trapped key was not echoed
  console.step_boundary();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(selection, "Decrease Coax Length");
  console.step_boundary();
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, TrapPressedBeforeARejectedLineWaitsForTheAcceptedOne) {
  int runs = 0;
  trap(TrapKey::keypad_right, runs);
  term.key(keypad_right, us{5}).type("a,b\r").key(keypad_right).type("c\r");
  EXPECT_EQ(console.read_line("", true), "c");
  EXPECT_EQ(runs, 0);
  console.step_boundary();
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, EveryConsoleOperationBeginsWithAStepBoundary) {
  int left = 0, right = 0;
  trap(TrapKey::keypad_left, left);
  trap(TrapKey::keypad_right, right);
  term.key(keypad_left).key(keypad_right).key(keypad_left);
  console.locate(3, 3);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
}

TEST_F(ConsoleTest, StepBoundariesReadOnlyWhenInputHasArrived) {
  int runs = 0;
  trap(TrapKey::keypad_left, runs);
  term.reads = 0;
  for (int i = 0; i < 50; ++i) console.locate(1 + i % 24, 1);
  EXPECT_EQ(term.reads, 0) << "nothing arrived: the terminal is not asked";
  term.key(keypad_left);
  console.locate(3, 3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(term.reads, 1);
}

TEST_F(ConsoleTest, AStepHoldsHandlersBackUntilItEnds) {
  int runs = 0;
  trap(TrapKey::keypad_left, runs);
  term.key(keypad_left, us{50});
  {
    Console::Step step(console);
    console.pause(100);
    console.print_text("inside", LineEnd::stay);
    EXPECT_EQ(runs, 0);
  }
  console.step_boundary();
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, PauseTakesItsCountInMicrosecondsWithoutSpinning) {
  for (long long n : {1LL, 1000LL, 899999LL, 1000000LL}) {
    long long start = term.elapsed().count();
    term.waits.clear();
    console.pause(n);
    EXPECT_EQ(term.elapsed().count() - start, n);
    // One wait, to the end of the pause.
    ASSERT_EQ(term.waits.size(), 1u) << n;
    EXPECT_EQ(term.waits[0].first, start);
    EXPECT_EQ(term.waits[0].second, start + n);
  }
  console.pause(0);
  console.pause(-5);
  EXPECT_EQ(term.elapsed().count(), 1 + 1000 + 899999 + 1000000);
}

TEST_F(ConsoleTest, PauseShowsTheScreenWithTheCursorHidden) {
  console.print_text("shown", LineEnd::stay);
  console.pause(10);
  EXPECT_EQ(cols(term.last_frame, 1, 1, 5), "shown");
  EXPECT_FALSE(term.cursor_visible);
}

TEST_F(ConsoleTest, TrapDuringAPauseRunsAtTheNextCount) {
  long long ran_at = -1;
  int runs = 0;
  console.trap_key(TrapKey::keypad_right, [&] {
    ++runs;
    ran_at = term.elapsed().count();
  });
  term.key(keypad_right, us{300}).key(keypad_right, us{100});
  console.pause(1000);
  EXPECT_EQ(runs, 2);  // the second press came after the first had run
  EXPECT_EQ(ran_at, 400);
  EXPECT_EQ(term.elapsed().count(), 1000);
  for (const auto& [from, deadline] : term.waits) EXPECT_EQ(deadline, 1000) << from;
}

TEST_F(ConsoleTest, KeysTypedDuringAPauseReachTheNextLineInputInOrder) {
  int runs = 0;
  trap(TrapKey::keypad_left, runs);
  term.type("x", us{100}).key(keypad_left, us{100}).type("y", us{100}).enter(us{5000});
  console.pause(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(console.read_line("", false), "xy");
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, TypeAheadOverflowDropsKeysWithOneBeep) {
  term.type(std::string(Console::type_ahead_max + 10, 'a'));
  console.step_boundary();
  EXPECT_EQ(term.bells, 1);
  term.enter(us{10});
  EXPECT_EQ(console.read_line("", false), std::string(255, 'a'));
  EXPECT_EQ(term.bells, 1 + static_cast<int>(Console::type_ahead_max - 255));
}

TEST_F(ConsoleTest, BeepShowsTheScreenFirst) {
  console.print_text("hello", LineEnd::stay);
  console.beep();
  EXPECT_EQ(term.bells, 1);
  EXPECT_EQ(cols(term.last_frame, 1, 1, 5), "hello");
  EXPECT_FALSE(term.cursor_visible);
}

}  // namespace
}  // namespace durvo
