// The built program on a pseudo-terminal, as the exit and job-control tests start it: its
// options, the wait for its command line, and the names of what happened to it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/pty_session.h"

namespace durvo::pty {

inline Options program_options(bool kitty = true, bool separate_output = false,
                               bool mouse = false) {
  Options o;
  o.argv = {DURVO_BINARY};
  if (mouse) o.argv.emplace_back("--mouse");
  o.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  o.kitty = kitty;
  o.separate_output = separate_output;
  return o;
}

// Waits until the program shows its main screen and waits at the command line.
inline ::testing::AssertionResult at_command_line(Session& s) {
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

inline double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline std::string describe(const JobEvent& e) {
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

}  // namespace durvo::pty
