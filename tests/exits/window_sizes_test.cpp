// The built program through every window size and a storm of resizes, on a real pty: it
// never crashes, shows its screen in a window of fewer rows without blank rows, tells the
// user the size it needs whenever the window is narrower or shorter than that, repaints in
// full once the window is large enough again, and the calculator's state (the selected
// cable, the command line being typed) comes through unchanged; keys typed while it cannot
// show its screen wait for it, Ctrl-C aside.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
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

// The program's 80 x 25 screen as the emulator shows it, whatever the window's size: on
// fewer rows, the rows it shows.
std::string picture(VtScreen& v) {
  std::string out;
  for (int r = 1; r <= 25 && r <= v.rows(); ++r) out += v.row(r, 80) + "\n";
  return out;
}

std::vector<std::string> lines_of(const std::string& picture) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = picture.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(picture.substr(at, end - at));
  return lines;
}

// The rows of the 80 x 25 `full` picture that may be left out: blank, and neither the
// command line's (23) nor the soft keys' (25); the lowest first.
std::vector<int> spare_blank_rows(const std::string& full) {
  std::vector<std::string> lines = lines_of(full);
  std::vector<int> rows;
  for (int r = 24; r >= 1; --r)
    if (r != 23 &&
        lines[static_cast<std::size_t>(r - 1)].find_first_not_of(' ') == std::string::npos)
      rows.push_back(r);
  return rows;
}

int rows_needed(const std::string& full) {
  return 25 - static_cast<int>(spare_blank_rows(full).size());
}

// What a window of `rows` rows (80 columns) shows of the calculator's screen `full`: the
// blank rows left out from the bottom up, as many as the window lacks.
std::string short_picture(const std::string& full, int rows) {
  std::vector<int> spare = spare_blank_rows(full);
  spare.resize(static_cast<std::size_t>(std::max(0, 25 - rows)));
  std::vector<std::string> lines = lines_of(full);
  std::string out;
  for (int r = 1; r <= 25; ++r)
    if (std::find(spare.begin(), spare.end(), r) == spare.end())
      out += lines[static_cast<std::size_t>(r - 1)] + "\n";
  return out;
}

// The window's row that shows the command line (row 23 of the screen).
int command_line_row(const std::string& full, int rows) {
  std::vector<int> spare = spare_blank_rows(full);
  spare.resize(static_cast<std::size_t>(std::max(0, 25 - rows)));
  return 23 -
         static_cast<int>(std::count_if(spare.begin(), spare.end(), [](int r) { return r < 23; }));
}

std::string notice_for(int rows, int cols) {
  return "This is " + std::to_string(cols) + "x" + std::to_string(rows) + ". Make the window";
}

const std::string f10 = "\x1b[21~";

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

  // After a change to `rows` x `cols`: the notice naming the size and the size needed, or
  // the whole screen painted again as it was, on fewer rows without its blank rows from the
  // bottom up.
  ::testing::AssertionResult answers_size(int rows, int cols, std::size_t mark) {
    if (cols < 80 || rows < rows_needed(state)) {
      std::string want = notice_for(rows, cols) + "\r\nat least 80 columns by " +
                         std::to_string(rows_needed(state)) + " rows.";
      if (s.wait_for([&] { return s.output().find(want, mark) != std::string::npos; }, Ms(5000)))
        return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "no notice \"" << want << "\"; sent: " << visible(s.output().substr(mark, 300));
    }
    const std::string want = short_picture(state, rows);
    bool ok = s.wait_for(
        [&] {
          return s.output().find("DURVO calculator", mark) != std::string::npos &&
                 picture(s.screen()) == want &&
                 s.screen().cursor_row() == command_line_row(state, rows) &&
                 s.screen().cursor_col() == cursor_col;
        },
        Ms(5000));
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << cols << "x" << rows << " the screen is\n"
                                         << picture(s.screen()) << "instead of\n"
                                         << want;
  }

  // The program is still running and still takes keys: Enter gives the line typed before.
  void still_works() {
    ASSERT_FALSE(s.wait_event(Ms(0))) << "the program ended";
    s.resize(25, 80);
    s.send("\r");
    ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(52, 3) == "14 "; }, Ms(5000)))
        << picture(s.screen());
    s.send(f10);
    auto end = s.wait_event(Ms(15000));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, JobEvent::exited);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
  }

  Session s{program_options()};
  std::string state;
  int cursor_col = 47;  // after the line typed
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
  for (int i = 0; i < 10000; ++i) {
    s.resize(any_rows(random), any_cols(random));
    if (i % 16 == 0) s.pump(Clock::now() + Ms(1));
  }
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

// Typing on across resizes between the sizes terminals open with: each shows the screen,
// the line as typed so far at the command line, and the cursor after it.
TEST_F(WindowSizes, TypingGoesOnAcrossShortWindows) {
  struct Step {
    int rows;
    const char* keys;
    const char* line;  // the command line's text from column 45 on
  };
  const Step steps[] = {{24, "7", "147"}, {23, "\x7f", "14"}, {25, "", "14"}, {24, "", "14"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rows);
    std::size_t mark = s.output().size();
    s.resize(step.rows, 80);
    ASSERT_TRUE(answers_size(step.rows, 80, mark));
    s.send(step.keys);
    const int row = command_line_row(state, step.rows);
    const std::string line = step.line;
    ASSERT_TRUE(s.wait_for(
        [&] {
          return s.screen().row(row).substr(44, line.size() + 1) == line + " " &&
                 s.screen().cursor_row() == row &&
                 s.screen().cursor_col() == 45 + static_cast<int>(line.size());
        },
        Ms(5000)))
        << picture(s.screen());
    std::vector<std::string> lines = lines_of(state);
    lines[22].replace(44, 4, (line + "    ").substr(0, 4));
    state.clear();
    for (const std::string& l : lines) state += l + "\n";
    cursor_col = 45 + static_cast<int>(line.size());
  }
  still_works();
}

// While the notice shows, keys wait: F10 (Quit and Enter) does not end the program until
// the screen is back. The two resizes after it show that the program has read it: each
// notice is drawn at a wait for keys, after the keys read before it have been acted on.
TEST_F(WindowSizes, KeysWaitWhileTheNoticeShows) {
  s.send("\x7f\x7f");  // the line typed so far, taken back
  ASSERT_TRUE(s.wait_for([&] { return s.screen().cursor_col() == 45; }, Ms(5000)));
  std::size_t mark = s.output().size();
  s.resize(10, 80);
  ASSERT_TRUE(answers_size(10, 80, mark));
  mark = s.output().size();
  s.send(f10);
  for (int rows : {11, 12}) {
    std::size_t at = s.output().size();
    s.resize(rows, 80);
    ASSERT_TRUE(answers_size(rows, 80, at));
  }
  EXPECT_FALSE(s.wait_event(Ms(0))) << "the program ended";
  EXPECT_EQ(s.output().find("\x1b[?1l", mark), std::string::npos)
      << "the keyboard was given back: Quit ran unseen";
  mark = s.output().size();
  s.resize(24, 80);
  auto end = s.wait_event(Ms(15000));
  ASSERT_TRUE(end) << picture(s.screen());
  EXPECT_EQ(end->kind, JobEvent::exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_NE(s.output().find("DURVO calculator", mark), std::string::npos)
      << "the screen came back before the held Quit ran";
  EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
}

TEST_F(WindowSizes, CtrlCEndsTheProgramWhileTheNoticeShows) {
  std::size_t mark = s.output().size();
  s.resize(10, 40);
  ASSERT_TRUE(answers_size(10, 40, mark));
  s.send("\x03");
  auto end = s.wait_event(Ms(15000));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, JobEvent::exited);
  EXPECT_EQ(end->code, 130);
  EXPECT_NE(s.output().find("*Break*"), std::string::npos);
  EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
}

// The program started in the windows terminals open with shows what it shows at 80 x 25,
// less its blank rows from the bottom up, through a first session's keys; a click on a soft
// key on the window's last row acts as that key.
TEST(ShortWindows, AFirstSessionLooksAsAt80x25) {
  const std::string keys[] = {"\x1b[17~", "\x1bOP", "14.2\r", "\x1b[24~"};  // F6 F1 F12
  auto run = [&keys](int rows, std::string& full) {
    Options o = program_options();
    o.argv.emplace_back("--mouse");
    o.rows = rows;
    Session s(o);
    const int command_row = rows >= 25 ? 23 : rows - 1;
    ASSERT_TRUE(s.wait_for([&] { return s.screen().cursor_row() == command_row; }, Ms(10000)));
    for (const std::string& k : keys) {
      s.send(k);
      ASSERT_TRUE(s.wait_quiet(Ms(100), Ms(5000)));
    }
    ASSERT_TRUE(s.wait_for(
        [&] {
          return s.screen().row(command_row).find("UP") != std::string::npos &&
                 s.screen().cursor_row() == command_row;
        },
        Ms(5000)))
        << picture(s.screen());
    ASSERT_TRUE(s.wait_quiet(Ms(100), Ms(5000)));
    if (rows >= 25) {
      full = picture(s.screen());
    } else {
      EXPECT_EQ(picture(s.screen()), short_picture(full, rows));
      EXPECT_EQ(s.screen().cursor_row(), command_line_row(full, rows));
    }
    // 10Quit: the last soft key, on the window's last row.
    s.send("\x1b[<0;76;" + std::to_string(rows) + "M\x1b[<0;76;" + std::to_string(rows) + "m");
    auto end = s.wait_event(Ms(15000));
    ASSERT_TRUE(end) << picture(s.screen());
    EXPECT_EQ(end->kind, JobEvent::exited);
    EXPECT_EQ(end->code, 0);
  };
  std::string full;
  run(25, full);
  ASSERT_EQ(rows_needed(full), 19) << full;
  for (int rows : {24, 23}) {
    SCOPED_TRACE(rows);
    run(rows, full);
  }
}

}  // namespace
}  // namespace durvo::pty
