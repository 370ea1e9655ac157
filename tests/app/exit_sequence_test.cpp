// The closing screens of "Quit": their order of tune, beeps and pauses, their rows and
// their colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_loop.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using testing::fg;
using testing::row;

// Logs the bells, the tune and the waits that take time (not the polls of the step
// boundaries) in the order they happen, with the screen the
// terminal showed at each.
class RecordingTerminal : public testing::FakeTerminal {
 public:
  struct Event {
    std::string what;
    ScreenModel shown;
  };
  std::vector<Event> events;

  void bell() override {
    FakeTerminal::bell();
    events.push_back({"beep", last_frame});
  }
  void play(const Tune& tune) override {
    FakeTerminal::play(tune);
    events.push_back({"tune", last_frame});
  }
  void end_input() override {
    FakeTerminal::end_input();
    events.push_back({"end input", last_frame});
  }
  void read_keys(Clock::time_point deadline, std::vector<Key>& out) override {
    const auto before = elapsed();
    FakeTerminal::read_keys(deadline, out);
    const auto waited = (elapsed() - before).count();
    if (waited > 0) events.push_back({"wait " + std::to_string(waited), last_frame});
  }
};

std::vector<std::string> names(const std::vector<RecordingTerminal::Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.what);
  return out;
}

// The first screen stands in whatever colours the last pass left: light red, or light
// magenta after the waveguide advisory.
TEST(ExitSequence, TuneBeepsAndPausesInOrder) {
  for (int last_pass_colour : {12, 13}) {
    SCOPED_TRACE(last_pass_colour);
    RecordingTerminal terminal;
    Console console(terminal);
    console.set_colour(last_pass_colour, 0, 0);
    exit_sequence(console);

    // The keyboard goes back to the shell before anything is drawn.
    const std::vector<std::string> expected = {"end input",  "tune", "beep", "wait 50000", "beep",
                                               "wait 50000", "beep", "beep", "wait 599999"};
    ASSERT_EQ(names(terminal.events), expected);
    EXPECT_EQ(terminal.bells, 4);
    ASSERT_EQ(terminal.tunes.size(), 1u);
    EXPECT_EQ(terminal.tunes[0], parse_tune("T180 o2 P2 P8 L8 GGG L2 E-P24 P8 L8 FFF L2 D"));

    // While the tune plays: one line of text on row 10, alone on the screen.
    const ScreenModel& first = terminal.events[1].shown;
    for (int r = 1; r <= 24; ++r) {
      const bool blank = row(first, r).find_first_not_of(' ') == std::string::npos;
      EXPECT_EQ(blank, r != 10) << "row " << r << ": " << row(first, r);
    }
    for (int c = 1; c <= 80; ++c) {
      if (first.at(10, c).ch != U' ') {
        EXPECT_EQ(fg(first, 10, c), last_pass_colour) << "column " << c;
      }
    }
  }
}

TEST(ExitSequence, SecondScreenRowsAndColours) {
  RecordingTerminal terminal;
  Console console(terminal);
  console.set_colour(12, 0, 0);
  exit_sequence(console);
  const ScreenModel& last = terminal.events.back().shown;

  // Row, colour of its text; every other row of the text window is blank.
  struct Line {
    int row, colour;
  };
  const Line lines[] = {{3, 14}, {5, 9}, {7, 12}, {8, 12}, {14, 2}};
  for (int r = 1; r <= 24; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const std::string text = row(last, r);
    const Line* line = nullptr;
    for (const Line& l : lines) {
      if (l.row == r) line = &l;
    }
    if (!line) {
      EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << text;
      continue;
    }
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
    for (int c = 1; c <= 80; ++c) {
      if (last.at(r, c).ch != U' ') {
        EXPECT_EQ(fg(last, r, c), line->colour) << "column " << c;
      }
    }
  }
  // The screen stays as the sequence left it: green current, the cursor below row 14.
  EXPECT_EQ(console.screen().fg(), 2);
  EXPECT_EQ(console.screen().cursor_row(), 16);
  EXPECT_EQ(console.screen().cursor_col(), 1);
}

TEST(ExitSequence, KeysDuringItChangeNothingShown) {
  RecordingTerminal quiet, busy;
  for (RecordingTerminal* t : {&quiet, &busy}) {
    Console console(*t);
    int traps = 0;
    console.trap_key(TrapKey::keypad_left, [&] { ++traps; });
    if (t == &busy) {
      t->type("Freq\r").fn(1).key(Key::of(KeyKind::keypad_left), std::chrono::milliseconds(20));
    }
    exit_sequence(console);
    EXPECT_EQ(t->bells, 4);
    EXPECT_EQ(traps, 0);
    EXPECT_EQ(t->script_done(), t == &quiet) << "keys were read: they are the shell's";
  }
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(row(busy.events.back().shown, r), row(quiet.events.back().shown, r)) << r;
  }
}

}  // namespace
}  // namespace durvo
