// Following the radio on the in-memory console, with a scripted rig in virtual time: a
// reading is entered as the typed lines would enter it, only at an empty waiting command
// line, the latest one only, once; the status keeps to its cells.
#include "app/rig_follow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/command_loop.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/same_state.h"
#include "tests/support/screen_text.h"

namespace durvo {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using testing::cols;
using testing::expect_same_state;
using testing::FakeTerminal;
using testing::ScriptEnded;

// A rig that changes as scripted, in the fake terminal's virtual time.
class FakeRig : public RigLink {
 public:
  // From `after` (since the start) on, the rig reads `hz` (none: not connected).
  FakeRig& at(milliseconds after, std::optional<double> hz) {
    events_.push_back({Terminal::Clock::time_point{} + after, hz});
    return *this;
  }

  ErrandWake wake() override {
    ++wakes;
    if (events_.empty()) return {};
    return {-1, 0, events_.front().at};
  }
  void serve(Terminal::Clock::time_point now) override {
    while (!events_.empty() && events_.front().at <= now) {
      hz_ = events_.front().hz;
      events_.pop_front();
    }
  }
  std::optional<double> frequency() const override { return hz_; }
  std::string status() const override {
    if (closed) return "rig: closed";
    if (!hz_) return "rig: no rigctld";
    return "rig: " + std::to_string(static_cast<long long>(*hz_)) + " Hz";
  }
  void close() override { closed = true; }

  int wakes = 0;
  bool closed = false;

 private:
  struct Event {
    Terminal::Clock::time_point at;
    std::optional<double> hz;
  };
  std::deque<Event> events_;
  std::optional<double> hz_;
};

// A calculator after start-up, following `rig` when given.
struct Calculator {
  explicit Calculator(RigLink* rig = nullptr) {
    start_up(state, catalogue, console);
    if (rig != nullptr) follower.emplace(*rig, console);
  }
  void until_script_ends() {
    if (follower) {
      EXPECT_THROW(run_command_loop(state, catalogue, console, *follower), ScriptEnded);
    } else {
      EXPECT_THROW(run_command_loop(state, catalogue, console), ScriptEnded);
    }
  }
  FakeTerminal terminal;
  Console console{terminal};
  CalcState state;
  CoaxCatalogue catalogue;
  std::optional<RigFollower> follower;
};

// Keys scripted with a delay arrive while the command line waits.
constexpr microseconds later{1000};

// The state the typed lines "Hz", "Freq" and the number leave, after `before`.
CalcState typed(const std::function<void(FakeTerminal&)>& before, const std::string& number) {
  Calculator run;
  before(run.terminal);
  run.terminal.fn(4, later).fn(1).type(number + "\r");
  run.until_script_ends();
  return run.state;
}

TEST(RigFollow, AReadingLeavesTheStateTheTypedLinesLeave) {
  struct Case {
    const char* before_what;
    std::function<void(FakeTerminal&)> before;
    double hz;
    std::string number;
  };
  const Case cases[] = {
      {"a fresh start", [](FakeTerminal&) {}, 14200000, "14200000"},
      {"145 MHz typed", [](FakeTerminal& t) { t.fn(6, later).fn(1).type("145\r"); }, 7100000,
       "7100000"},
      {"a wavelength in mm", [](FakeTerminal& t) { t.fn(9, later).fn(2).type("300\r"); }, 3573000,
       "3573000"},
      {"a keypad trap and a cable",
       [](FakeTerminal& t) { t.fn(12, later).key(Key::of(KeyKind::keypad_right), later).enter(); },
       28074000, "28074000"},
      {"a fraction of a hertz", [](FakeTerminal&) {}, 7100000.5, "7100000.5"},
      {"above 2 GHz", [](FakeTerminal&) {}, 2400000000, "2400000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before_what);
    FakeRig rig;
    Calculator run(&rig);
    c.before(run.terminal);
    // The reading comes once the keys before it have been taken.
    rig.at(milliseconds(60000), c.hz);
    run.until_script_ends();
    expect_same_state(run.state, typed(c.before, c.number));
    EXPECT_EQ(run.state.keyboard_selection, "Freq");
    EXPECT_EQ(cols(run.console.screen(), 23, 53, 56), "Freq");
  }
  // The panels show it ranged as usual; no prompt and no beep came with it.
  FakeRig rig;
  rig.at(milliseconds(10), 14200000);
  Calculator run(&rig);
  run.until_script_ends();
  EXPECT_EQ(cols(run.console.screen(), 8, 60, 75), " MHz Mega-Hertz ");
  EXPECT_EQ(run.terminal.bells, 0);
  EXPECT_EQ(cols(run.console.screen(), 6, 1, 80), std::string(80, ' '));
}

// A half-typed line and a prompt keep their text; the reading waits for the empty command
// line, and then only the latest one counts.
TEST(RigFollow, WaitsForAnEmptyCommandLineAndTakesTheLatest) {
  FakeRig rig;
  Calculator run(&rig);
  run.terminal.type("Mh", later);
  rig.at(milliseconds(100), 7000000).at(milliseconds(200), 7100000);
  run.terminal.type("z\r", milliseconds(300));
  run.until_script_ends();
  expect_same_state(run.state, typed([](FakeTerminal& t) { t.fn(6, later); }, "7100000"));

  FakeRig rig2;
  Calculator prompt(&rig2);
  prompt.terminal.fn(6, later).fn(1).type("14", later);
  rig2.at(milliseconds(100), 3500000).at(milliseconds(200), 3600000);
  // The number typed round the readings is taken whole, then the latest reading.
  prompt.terminal.type(".2", milliseconds(300)).enter(milliseconds(100));
  prompt.until_script_ends();
  expect_same_state(prompt.state,
                    typed([](FakeTerminal& t) { t.fn(6, later).fn(1).type("14.2\r"); }, "3600000"));
}

TEST(RigFollow, APendingTrapKeepsTheReadingBackUntilItHasActed) {
  FakeRig rig;
  Calculator run(&rig);
  run.terminal.key(Key::of(KeyKind::keypad_right), later);
  rig.at(milliseconds(100), 7100000);
  run.terminal.enter(milliseconds(200));
  run.until_script_ends();
  // The trap's pass lengthened the piece; then the reading was entered.
  EXPECT_EQ(run.state.coax_wavelengths, 0.125f);
  EXPECT_EQ(run.state.keyboard_selection, "Freq");
  EXPECT_EQ(run.state.frequency_hz, 7100000);
}

// A reading equal to the last one entered enters and draws nothing: after a reconnect, and
// after the user typed another frequency meanwhile.
TEST(RigFollow, TheSameReadingEntersNothingAndDrawsNothing) {
  FakeRig rig;
  rig.at(milliseconds(10), 7100000)
      .at(milliseconds(100), std::nullopt)
      .at(milliseconds(200), 7100000)
      .at(milliseconds(2000), 7100000);
  Calculator run(&rig);
  run.terminal.fn(6, milliseconds(500)).fn(1).type("145\r");
  run.until_script_ends();
  EXPECT_EQ(run.state.frequency_hz, 145e6f);
  EXPECT_EQ(run.state.keyboard_selection, "Freq");

  FakeRig steady;
  steady.at(milliseconds(10), 7100000);
  for (int t = 500; t <= 5000; t += 500) steady.at(milliseconds(t), 7100000);
  Calculator quiet(&steady);
  unsigned long long generation = 0;
  quiet.terminal.fn(6, milliseconds(100));  // a pass after the entry, to note the screen
  quiet.until_script_ends();
  generation = quiet.console.screen().generation();
  EXPECT_EQ(quiet.state.freq_multiplier_1, 1e6f);
  EXPECT_GT(steady.wakes, 10);
  // The script ended at the last reading: nothing was drawn for any of them.
  EXPECT_EQ(quiet.console.screen().generation(), generation);
}

TEST(RigFollow, AFrequencyThatCannotBeEnteredOnlyChangesTheStatus) {
  const double unusable[] = {0, -5, 1e300};
  for (double hz : unusable) {
    SCOPED_TRACE(hz);
    FakeRig rig;
    rig.at(milliseconds(10), hz);
    Calculator run(&rig);
    run.until_script_ends();
    EXPECT_EQ(run.state.frequency_hz, 0);
    EXPECT_EQ(run.state.keyboard_selection, "");
    std::string status = cols(run.console.screen(), 1, 54, 80);
    EXPECT_NE(status.find("not used"), std::string::npos) << status;
  }
}

TEST(RigFollow, TheStatusChangesOnlyItsOwnCells) {
  FakeRig rig;
  rig.at(milliseconds(10), std::nullopt);
  Calculator run(&rig);
  run.terminal.fn(6, later).type("Fr", later);
  rig.at(milliseconds(1000), 14200000);
  run.until_script_ends();
  ScreenModel after = run.console.screen();
  // The same run without the status change.
  FakeRig still;
  still.at(milliseconds(10), std::nullopt);
  Calculator before(&still);
  before.terminal.fn(6, later).type("Fr", later);
  before.until_script_ends();
  for (int r = 1; r <= ScreenModel::rows; ++r) {
    for (int c = 1; c <= ScreenModel::cols; ++c) {
      bool status_cell = r == 1 && c >= 54;
      if (!status_cell) {
        EXPECT_EQ(after.at(r, c), before.console.screen().at(r, c)) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(cols(after, 1, 54, 80), "rig: 14200000 Hz           ");
  EXPECT_EQ(cols(before.console.screen(), 1, 54, 80), "rig: no rigctld            ");
  EXPECT_EQ(after.cursor_row(), before.console.screen().cursor_row());
  EXPECT_EQ(after.cursor_col(), before.console.screen().cursor_col());
  EXPECT_EQ(after.fg(), before.console.screen().fg());
  // The half-typed line was kept.
  EXPECT_EQ(cols(after, 23, 43, 46), "? Fr");
}

TEST(RigFollow, QuitClosesTheLinkBeforeTheClosingScreens) {
  FakeRig rig;
  rig.at(milliseconds(10), 7100000).at(milliseconds(3000), 7200000);
  Calculator run(&rig);
  run.terminal.fn(10, milliseconds(100));
  EXPECT_EQ(run_command_loop(run.state, run.catalogue, run.console, *run.follower), 0);
  EXPECT_TRUE(rig.closed);
  EXPECT_EQ(run.state.frequency_hz, 7100000);
  EXPECT_EQ(cols(run.console.screen(), 1, 54, 80), std::string(27, ' '));
}

}  // namespace
}  // namespace durvo
