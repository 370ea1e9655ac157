// Every way the program can end, run for real: the built binary as the foreground job of
// its own session on a pseudo-terminal, with nothing in between that could repair the
// terminal afterwards. For each path: the terminal settings afterwards equal those before,
// the output ends with the whole restore sequence, the exit status or signal names the
// true cause, and the program is gone promptly without spinning.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "tests/support/pty_session.h"

namespace durvo::pty {
namespace {

// Generous for a loaded machine and a sanitizer build; a program that waits on a dead
// terminal or spins takes far longer.
constexpr Ms gone_within{100};
constexpr long long cpu_bound_us = 25000;

Options program_options(bool kitty = true, bool separate_output = false) {
  Options o;
  o.argv = {DURVO_BINARY};
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  o.kitty = kitty;
  o.separate_output = separate_output;
  return o;
}

// Waits until the program shows its main screen and waits at the command line.
::testing::AssertionResult at_command_line(Session& s) {
  bool shown = s.wait_for(
      [&] {
        return s.screen().row(23).find("The Keyboard Selection is ?") != std::string::npos &&
               s.screen().cursor_row() == 23 && s.screen().cursor_col() == 45;
      },
      Ms(10000));
  if (!shown)
    return ::testing::AssertionFailure() << "no command line; screen:\n" << s.screen().text();
  s.wait_quiet(Ms(50), Ms(2000));
  return ::testing::AssertionSuccess();
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Expected {
  JobEvent::Kind kind;
  int code;
};

struct ExitPath {
  const char* name;
  std::function<void(Session&)> cause;
  Expected expected;
  bool terminal_survives = true;  // false: nothing is left to check the settings on
  bool separate_output = false;
};

std::string describe(const JobEvent& e) {
  switch (e.kind) {
    case JobEvent::exited:
      return "exit status " + std::to_string(e.code);
    case JobEvent::signalled:
      return std::string("signal ") + strsignal(e.code);
    case JobEvent::stopped:
      return std::string("stopped by ") + strsignal(e.code);
    case JobEvent::continued:
      return "continued";
  }
  return "?";
}

void check_ends_cleanly(Session& s, const ExitPath& path) {
  long long cpu_before = s.cpu_us();
  auto cause_at = Clock::now();
  path.cause(s);
  auto event = s.wait_event(Ms(5000));
  ASSERT_TRUE(event) << "the program did not end; screen:\n" << s.screen().text();
  EXPECT_EQ(event->kind, path.expected.kind) << describe(*event);
  EXPECT_EQ(event->code, path.expected.code) << describe(*event);
  EXPECT_FALSE(event->core);
  EXPECT_LT(ms(event->at - cause_at), ms(gone_within)) << "gone only after this many ms";
  EXPECT_LT(event->cpu_us - cpu_before, cpu_bound_us) << "CPU time (us) from the cause to the end";
  if (path.terminal_survives) {
    EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()))
        << "before: " << describe_settings(s.initial_settings())
        << "\nafter:  " << describe_settings(s.settings());
    if (!path.separate_output) {
      auto restore =
          check_restore_tail(s.output(), s.output().find("\x1b[>25u") != std::string::npos);
      EXPECT_TRUE(restore.ok) << restore.why;
    }
  }
}

class ExitPathTest : public ::testing::TestWithParam<ExitPath> {};

TEST_P(ExitPathTest, LeavesTheTerminalAsItWasAndEndsAtOnce) {
  const ExitPath& path = GetParam();
  Session s(program_options(true, path.separate_output));
  ASSERT_TRUE(at_command_line(s));
  ASSERT_TRUE(s.output().find("\x1b[>25u") != std::string::npos)
      << "the kitty flags were not pushed, so popping them is not tested";
  check_ends_cleanly(s, path);
}

ExitPath by_signal(const char* name, int sig) {
  return {name, [sig](Session& s) { s.signal(sig); }, {JobEvent::signalled, sig}};
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, ExitPathTest,
    ::testing::Values(ExitPath{"CtrlCInALineInput",
                               [](Session& s) {
                                 s.send("Fre");
                                 s.wait_for_text("? Fre", Ms(2000));
                                 s.send("\x03");
                               },
                               {JobEvent::exited, 130}},
                      by_signal("SIGINT", SIGINT), by_signal("SIGTERM", SIGTERM),
                      by_signal("SIGHUP", SIGHUP), by_signal("SIGQUIT", SIGQUIT),
                      by_signal("SIGSEGV", SIGSEGV), by_signal("SIGABRT", SIGABRT),
                      by_signal("SIGFPE", SIGFPE), by_signal("SIGBUS", SIGBUS),
                      // The window closes: the kernel hangs up the terminal and the session's
                      // leader passes the hang-up on to its foreground job, as a shell does.
                      ExitPath{"TerminalClosed",
                               [](Session& s) { s.close_terminal(); },
                               {JobEvent::signalled, SIGHUP},
                               false},
                      // Output goes to a second pty whose far end is closed, while the keyboard
                      // stays: the echo of the next key is the first write, and it fails with EIO.
                      ExitPath{"EioOnOutput",
                               [](Session& s) {
                                 s.close_output();
                                 s.send("x");
                               },
                               {JobEvent::exited, 129},
                               true,
                               true}),
    [](const ::testing::TestParamInfo<ExitPath>& p) { return std::string(p.param.name); });

TEST(ExitPathTest, QuitRunsTheClosingScreensWithoutSpinningAndRestores) {
  Session s(program_options());
  ASSERT_TRUE(at_command_line(s));
  long long cpu_before = s.cpu_us();
  auto cause_at = Clock::now();
  s.send("\x1b[21~");  // F10
  auto event = s.wait_event(Ms(15000));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, JobEvent::exited) << describe(*event);
  EXPECT_EQ(event->code, 0);
  // The closing screens pause for most of a second; they wait, they do not count.
  double wall = ms(event->at - cause_at);
  EXPECT_GT(wall, 500.0);
  EXPECT_LT(static_cast<double>(event->cpu_us - cpu_before) / 1000.0, 0.1 * wall + 25.0)
      << "CPU (us): " << event->cpu_us - cpu_before << " over " << wall << " ms";
  EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
  auto restore = check_restore_tail(s.output(), true);
  EXPECT_TRUE(restore.ok) << restore.why;
}

TEST(ExitPathTest, SuspendRestoresContinueSetsUpAndRepaintsThenQuitRestores) {
  Session s(program_options());
  ASSERT_TRUE(at_command_line(s));
  s.send("Mhz\r");
  // The selection stands in columns 53 to 55 of row 23.
  auto shows_mhz = [&] { return s.screen().row(23).substr(52, 3) == "Mhz"; };
  ASSERT_TRUE(s.wait_for(shows_mhz, Ms(3000))) << s.screen().text();
  s.wait_quiet(Ms(50), Ms(2000));

  auto cause_at = Clock::now();
  s.signal(SIGTSTP);
  auto stop = s.wait_event(Ms(3000));
  ASSERT_TRUE(stop);
  ASSERT_EQ(stop->kind, JobEvent::stopped) << describe(*stop);
  EXPECT_EQ(stop->code, SIGTSTP);
  EXPECT_LT(ms(stop->at - cause_at), ms(gone_within));
  // Stopped: the shell gets its terminal back exactly as it was.
  EXPECT_TRUE(same_settings(stop->settings, s.initial_settings()))
      << describe_settings(stop->settings);
  auto restore = check_restore_tail(s.output(), true);
  EXPECT_TRUE(restore.ok) << restore.why;
  EXPECT_FALSE(s.screen().alt_screen());

  std::size_t mark = s.output().size();
  s.fg();
  auto cont = s.wait_event(Ms(3000));
  ASSERT_TRUE(cont);
  EXPECT_EQ(cont->kind, JobEvent::continued) << describe(*cont);
  // Set up again and repainted in full, with the state it had.
  ASSERT_TRUE(s.wait_for(
      [&] {
        return s.screen().alt_screen() && shows_mhz() &&
               s.screen().row(25).find("10Quit") != std::string::npos;
      },
      Ms(3000)))
      << s.screen().text();
  EXPECT_FALSE(same_settings(s.settings(), s.initial_settings())) << "not in raw mode again";
  std::string resumed = s.output().substr(mark);
  EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos) << visible(resumed.substr(0, 200));
  EXPECT_NE(resumed.find("\x1b[>25u"), std::string::npos) << "kitty flags not pushed again";
  EXPECT_NE(resumed.find("DURVO calculator"), std::string::npos) << "no full repaint";

  // And the program still works: a key echoes, then Quit ends it cleanly.
  s.send("x");
  ASSERT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(44, 1) == "x"; }, Ms(2000)));
  s.send("\x7f\x1b[21~");
  auto end = s.wait_event(Ms(15000));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, JobEvent::exited) << describe(*end);
  EXPECT_EQ(end->code, 0);
  EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
  restore = check_restore_tail(s.output(), true);
  EXPECT_TRUE(restore.ok) << restore.why;
}

// A terminal that never answers the keyboard query (tmux, the Linux console): nothing is
// pushed, so nothing must be popped, and the rest of the restore is the same.
TEST(ExitPathTest, WithoutKittyProtocolTheRestoreIsStillComplete) {
  Session s(program_options(false));
  ASSERT_TRUE(at_command_line(s));
  EXPECT_EQ(s.output().find("\x1b[>25u"), std::string::npos);
  s.signal(SIGTERM);
  auto event = s.wait_event(Ms(5000));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, JobEvent::signalled);
  EXPECT_EQ(event->code, SIGTERM);
  EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()));
  auto restore = check_restore_tail(s.output(), false);
  EXPECT_TRUE(restore.ok) << restore.why;
  EXPECT_EQ(s.output().find("\x1b[<u"), std::string::npos) << "popped flags it never pushed";
}

}  // namespace
}  // namespace durvo::pty
