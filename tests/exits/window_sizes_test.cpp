// The built program through every window size and a storm of resizes, on a real pty: it
// never crashes, tells the user the size it needs whenever the window is smaller than
// 80 x 25, repaints in full once the window is large enough again, and the calculator's
// state (the selected cable, the command line being typed) comes through unchanged.
#include <gtest/gtest.h>
#include <signal.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace durvo::pty {
namespace {

Options program_options() {
  Options o;
  o.argv = {DURVO_BINARY};
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  o.kitty = true;
  return o;
}

// The program's 80 x 25 screen as the emulator shows it, whatever the window's size.
std::string picture(VtScreen& v) {
  std::string out;
  for (int r = 1; r <= 25 && r <= v.rows(); ++r) out += v.row(r, 80) + "\n";
  return out;
}

bool fits(int rows, int cols) {
  return rows >= 25 && cols >= 80;
}

std::string notice_for(int rows, int cols) {
  return "this is " + std::to_string(cols) + "x" + std::to_string(rows) + ".";
}

class WindowSizes : public ::testing::Test {
 protected:
  // Starts the program, moves two cables on and types half a command line: state that a
  // resize must not lose.
  void SetUp() override {
    ASSERT_TRUE(s.wait_for(
        [&] { return s.screen().cursor_row() == 23 && s.screen().cursor_col() == 45; }, Ms(10000)));
    std::string before_cables = s.screen().row(13);
    s.send("\x1b[24~");  // F12: UP
    ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(52, 2) == "UP"; }, Ms(3000)));
    s.send("\x1b[24~");
    s.wait_quiet(Ms(50), Ms(3000));
    s.send("14");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(44, 2) == "14"; }, Ms(3000)));
    s.wait_quiet(Ms(50), Ms(3000));
    ASSERT_NE(s.screen().row(13), before_cables) << "the cable did not change";
    state = picture(s.screen());
  }

  // After a change to `rows` x `cols`: the notice naming the size, or the whole screen
  // painted again as it was.
  ::testing::AssertionResult answers_size(int rows, int cols, std::size_t mark) {
    if (!fits(rows, cols)) {
      std::string want = notice_for(rows, cols);
      if (s.wait_for([&] { return s.output().find(want, mark) != std::string::npos; }, Ms(5000)))
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "no notice \"" << want << "\"; sent: " << visible(s.output().substr(mark, 300));
    }
    bool ok = s.wait_for(
        [&] {
          return s.output().find("DURVO calculator", mark) != std::string::npos &&
                 picture(s.screen()) == state && s.screen().cursor_row() == 23 &&
                 s.screen().cursor_col() == 47;
        },
        Ms(5000));
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << cols << "x" << rows << " the screen is\n"
                                         << picture(s.screen()) << "instead of\n"
                                         << state;
  }

  // The program is still running and still takes keys: Enter gives the line typed before.
  void still_works() {
    ASSERT_FALSE(s.wait_event(Ms(0))) << "the program ended";
    s.resize(25, 80);
    s.send("\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(52, 3) == "14 "; }, Ms(5000)))
        << picture(s.screen());
    s.send("\x1b[21~");  // F10
    auto end = s.wait_event(Ms(15000));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, JobEvent::exited);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
  }

  Session s{program_options()};
  std::string state;
};

TEST_F(WindowSizes, EverySizeShowsTheNoticeOrTheWholeScreen) {
  std::vector<int> rows, cols;
  for (int r = 1; r <= 60; r += 3) rows.push_back(r);
  for (int r : {24, 25, 26, 60}) rows.push_back(r);
  for (int c = 1; c <= 200; c += 7) cols.push_back(c);
  for (int c : {79, 80, 81, 200}) cols.push_back(c);
  for (int r : rows) {
    for (int c : cols) {
      std::size_t mark = s.output().size();
      s.resize(r, c);
      ASSERT_TRUE(answers_size(r, c, mark));
    }
  }
  still_works();
}

// Ten thousand size changes as fast as a window manager's drag can make them, between any
// sizes, then the normal size again.
TEST_F(WindowSizes, AStormOfResizesLeavesTheProgramAndItsStateWhole) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> any_rows(1, 60), any_cols(1, 200);
  auto start = Clock::now();
  for (int i = 0; i < 10000; ++i) {
    s.resize(any_rows(random), any_cols(random));
    if (i % 16 == 0) s.pump(Clock::now() + Ms(1));
  }
  EXPECT_LT(std::chrono::duration_cast<Ms>(Clock::now() - start).count(), 10000);
  ASSERT_FALSE(s.wait_event(Ms(0))) << "the program ended during the storm";

  // Small again: the notice; large again: everything as it was.
  std::size_t mark = s.output().size();
  s.resize(10, 40);
  ASSERT_TRUE(answers_size(10, 40, mark));
  mark = s.output().size();
  s.resize(25, 80);
  ASSERT_TRUE(answers_size(25, 80, mark));
  still_works();
}

}  // namespace
}  // namespace durvo::pty
