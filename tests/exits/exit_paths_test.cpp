// Every way the program can end, run for real: the built binary as the foreground job of
// its own session on a pseudo-terminal, with nothing in between that could repair the
// terminal afterwards. For each path: the terminal settings afterwards equal those before,
// the output ends with the whole restore sequence, the exit status or signal names the
// true cause, and the program is gone promptly without spinning.
#include <gtest/gtest.h>
#include <signal.h>

#include <string.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/exits/program_session.h"

namespace durvo::pty {
namespace {

// That the program ends at once is told by the CPU time it takes from the cause to its end:
// a program that spins, or works through a loop of waits, takes far more, however loaded the
// machine is. A busy machine delays its end by wall-clock time instead, so the deadline on
// the wall clock only says that it ends at all (a program waiting on a dead terminal never
// does) and is generous.
constexpr Ms ends_within{10000};
constexpr long long cpu_bound_us = 25000;

struct Outcome {
  JobEvent::Kind kind;
  int code;
};

bool ends_as(const JobEvent& event, const Outcome& outcome) {
  return event.kind == outcome.kind && event.code == outcome.code;
}

std::string describe(const Outcome& o) {
  return (o.kind == JobEvent::signalled ? "killed by signal " : "exit status ") +
         std::to_string(o.code);
}

struct Expected {
  Outcome end;
  // Where two causes race, each of them right, the end that the other gives.
  std::optional<Outcome> or_end{};
};

struct ExitPath {
  std::string name;
  std::function<void(Session&)> cause;
  Expected expected;
  bool terminal_survives = true;  // false: nothing is left to check the settings on
  bool separate_output = false;
  bool mouse = false;  // run with --mouse: mouse reporting must be off at the end too
};

// Every path as it is, and once more with --mouse.
std::vector<ExitPath> with_and_without_mouse(std::vector<ExitPath> paths) {
  std::size_t n = paths.size();
  for (std::size_t i = 0; i < n; ++i) {
    ExitPath p = paths[i];
    p.name += "WithMouse";
    p.mouse = true;
    paths.push_back(p);
  }
  return paths;
}

void check_ends_cleanly(Session& s, const ExitPath& path) {
  long long cpu_before = s.cpu_us();
  path.cause(s);
  auto event = s.wait_event(ends_within);
  ASSERT_TRUE(event) << "the program did not end; screen:\n" << s.screen().text();
  const Expected& expected = path.expected;
  EXPECT_TRUE(ends_as(*event, expected.end) ||
              (expected.or_end && ends_as(*event, *expected.or_end)))
      << describe(*event) << "; expected " << describe(expected.end)
      << (expected.or_end ? " or " + describe(*expected.or_end) : "");
  EXPECT_FALSE(event->core);
  EXPECT_LT(event->cpu_us - cpu_before, cpu_bound_us) << "CPU time (us) from the cause to the end";
  if (path.terminal_survives) {
    EXPECT_TRUE(same_settings(s.settings(), s.initial_settings()))
        << "before: " << describe_settings(s.initial_settings())
        << "\nafter:  " << describe_settings(s.settings());
    if (!path.separate_output) {
      auto restore =
          check_restore_tail(s.output(), s.output().find("\x1b[>25u") != std::string::npos, true);
      EXPECT_TRUE(restore.ok) << restore.why;
    }
  }
}

class ExitPathTest : public ::testing::TestWithParam<ExitPath> {};

TEST_P(ExitPathTest, LeavesTheTerminalAsItWasAndEndsAtOnce) {
  const ExitPath& path = GetParam();
  Session s(program_options(true, path.separate_output, path.mouse));
  ASSERT_TRUE(at_command_line(s));
  ASSERT_TRUE(s.output().find("\x1b[>25u") != std::string::npos)
      << "the kitty flags were not pushed, so popping them is not tested";
  ASSERT_EQ(s.output().find("\x1b[?1000h") != std::string::npos, path.mouse)
      << "mouse reporting is on exactly with --mouse";
  check_ends_cleanly(s, path);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, ExitPathTest,
    ::testing::ValuesIn(with_and_without_mouse({
        ExitPath{"CtrlCInALineInput",
                 [](Session& s) {
                   s.send("Fre");
                   s.wait_for_text("? Fre", Ms(2000));
                   s.send("\x03");
                 },
                 {JobEvent::exited, 130}},
        // The window closes: the kernel hangs up the terminal and the session's
        // leader passes the hang-up on to its foreground job, as a shell does. The
        // program's read of the hung-up terminal may come before the forwarded signal
        // does, and then it ends with the status of a terminal gone: which comes first is
        // the scheduler's choice, and either end is right.
        ExitPath{"TerminalClosed",
                 [](Session& s) { s.close_terminal(); },
                 {{JobEvent::signalled, SIGHUP}, Outcome{JobEvent::exited, 129}},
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
                 true},
    })),
    [](const ::testing::TestParamInfo<ExitPath>& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------
// Every signal of the system, 1 to SIGRTMAX. What each does by default is found by trying
// it on a job of its own, not taken from a list: a signal that ends a process must end
// DURVO too, with the terminal restored first; one that a process ignores, or that DURVO
// ignores (SIGPIPE, SIGXFSZ), changes nothing. Stops are the job-control tests' part.
// ---------------------------------------------------------------------------------------

enum class Default { ends, ignored, stops, not_catchable };

Default default_action(int sig) {
  Options probe;
  probe.body = [sig] {
    struct sigaction catcher {};
    catcher.sa_handler = [](int) {};
    if (sigaction(sig, &catcher, nullptr) != 0) return 2;
    signal(sig, SIG_DFL);
    raise(sig);
    return 0;
  };
  Session s(probe);
  auto e = s.wait_event(Ms(5000));
  if (!e || e->kind == JobEvent::stopped) return Default::stops;  // or it never came back
  if (e->kind == JobEvent::signalled) return Default::ends;
  return e->code == 0 ? Default::ignored : Default::not_catchable;
}

ExitPath by_signal(int sig) {
  return {strsignal(sig), [sig](Session& s) { s.signal(sig); }, {JobEvent::signalled, sig}};
}

// The program takes `sig` and goes on as before: same screen, same settings, keys still work.
void check_changes_nothing(Session& s, int sig) {
  std::string picture = s.screen().text();
  termios raw = s.settings();
  s.signal(sig);
  auto event = s.wait_event(Ms(300));
  EXPECT_FALSE(event) << describe(*event);
  s.wait_quiet(Ms(50), Ms(2000));
  EXPECT_EQ(s.screen().text(), picture);
  EXPECT_TRUE(same_settings(s.settings(), raw));
  s.send("x");
  EXPECT_TRUE(s.wait_for([&] { return s.screen().row(23).substr(44, 1) == "x"; }, Ms(2000)));
  check_ends_cleanly(s, by_signal(SIGTERM));
}

std::string signal_name(int sig) {
  if (sig >= SIGRTMIN) return "SIGRTMIN_" + std::to_string(sig - SIGRTMIN);
  const char* abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : "Signal" + std::to_string(sig);
}

class EverySignal : public ::testing::TestWithParam<int> {};

TEST_P(EverySignal, AtTheCommandLineEndsWithTheTerminalRestoredOrChangesNothing) {
  const int sig = GetParam();
  Default action = default_action(sig);
  if (action == Default::not_catchable) GTEST_SKIP() << "no process can take this signal";
  if (action == Default::stops) GTEST_SKIP() << "a stop: the job-control tests' part";
  Session s(program_options());
  ASSERT_TRUE(at_command_line(s));
  if (action == Default::ignored || sig == SIGPIPE || sig == SIGXFSZ) {
    check_changes_nothing(s, sig);
  } else {
    check_ends_cleanly(s, by_signal(sig));
    EXPECT_EQ(visible(outside_alternate_screen(s.output())), "");
  }
}

INSTANTIATE_TEST_SUITE_P(System, EverySignal, ::testing::Range(1, SIGRTMAX + 1),
                         [](const auto& p) { return signal_name(p.param); });

// The handlers' restore turns mouse reporting off as well.
TEST(ExitPathTest, AFatalSignalTurnsMouseReportingOffToo) {
  for (int sig : {SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(signal_name(sig));
    Session s(program_options(true, false, true));
    ASSERT_TRUE(at_command_line(s));
    ASSERT_NE(s.output().find("\x1b[?1000h"), std::string::npos);
    check_ends_cleanly(s, by_signal(sig));
  }
}

TEST(ExitPathTest, SignalsAtAPromptAndDuringAPauseToo) {
  struct Place {
    const char* what;
    std::string_view keys;
    std::string_view shown;
  };
  const Place places[] = {
      {"at the frequency prompt", "\x1b[17~\x1bOP", "Frequency value please = "},
      {"during a pause", "\x1bOP", "PLEASE CHOOSE A MULTIPLIER FIRST"},
  };
  for (const Place& place : places) {
    for (int sig : {SIGTERM, SIGUSR1, SIGSEGV, SIGRTMIN + 1}) {
      SCOPED_TRACE(std::string(place.what) + ", " + signal_name(sig));
      Session s(program_options());
      ASSERT_TRUE(at_command_line(s));
      s.send(place.keys);
      ASSERT_TRUE(s.wait_for_text(place.shown, Ms(5000))) << s.screen().text();
      check_ends_cleanly(s, by_signal(sig));
      EXPECT_EQ(visible(outside_alternate_screen(s.output())), "");
    }
  }
}

// Started under nohup, the program keeps SIGHUP ignored.
TEST(ExitPathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  Options o = program_options();
  o.ignored_signals = {SIGHUP};
  Session s(o);
  ASSERT_TRUE(at_command_line(s));
  check_changes_nothing(s, SIGHUP);
}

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
  auto restore = check_restore_tail(s.output(), true, true);
  EXPECT_TRUE(restore.ok) << restore.why;
}

void suspend_continue_then_quit(bool mouse) {
  Session s(program_options(true, false, mouse));
  ASSERT_TRUE(at_command_line(s));
  s.send("Mhz\r");
  // The selection stands in columns 53 to 55 of row 23.
  auto shows_mhz = [&] { return s.screen().row(23).substr(52, 3) == "Mhz"; };
  ASSERT_TRUE(s.wait_for(shows_mhz, Ms(3000))) << s.screen().text();
  s.wait_quiet(Ms(50), Ms(2000));

  long long cpu_before = s.cpu_us();
  s.signal(SIGTSTP);
  auto stop = s.wait_event(ends_within);
  ASSERT_TRUE(stop);
  ASSERT_EQ(stop->kind, JobEvent::stopped) << describe(*stop);
  EXPECT_EQ(stop->code, SIGTSTP);
  // Stopped, its CPU time stands still: what the suspend took.
  EXPECT_LT(s.cpu_us() - cpu_before, cpu_bound_us) << "CPU time (us) from SIGTSTP to the stop";
  // Stopped: the shell gets its terminal back exactly as it was.
  EXPECT_TRUE(same_settings(stop->settings, s.initial_settings()))
      << describe_settings(stop->settings);
  auto restore = check_restore_tail(s.output(), true, true);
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
  EXPECT_EQ(resumed.find("\x1b[?1000h") != std::string::npos, mouse)
      << "mouse reporting on again exactly where it was";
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
  restore = check_restore_tail(s.output(), true, true);
  EXPECT_TRUE(restore.ok) << restore.why;
}

TEST(ExitPathTest, SuspendRestoresContinueSetsUpAndRepaintsThenQuitRestores) {
  suspend_continue_then_quit(false);
}

TEST(ExitPathTest, SuspendRestoresMouseReportingTooAndContinueTurnsItOn) {
  suspend_continue_then_quit(true);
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
  auto restore = check_restore_tail(s.output(), false, true);
  EXPECT_TRUE(restore.ok) << restore.why;
  EXPECT_EQ(s.output().find("\x1b[<u"), std::string::npos) << "popped flags it never pushed";
}

}  // namespace
}  // namespace durvo::pty
