// How the end-to-end tests start the built program: on an 80 x 25 pty, in this
// environment but for the terminal's own variables and the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"

extern char** environ;

namespace durvo {

// The program (DURVO_BINARY) with `args`.
inline pty::Options program_options(const std::vector<std::string>& args = {}) {
  pty::Options o;
  o.argv = {DURVO_BINARY};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    // The terminal the tests run in is not the one the program is shown.
    if (v.starts_with("TERM=") || v.starts_with("TMUX") || v.starts_with("LC_ALL=") ||
        v.starts_with("VTE_VERSION=") || v.starts_with("KONSOLE_VERSION="))
      continue;
    o.env.emplace_back(v);
  }
  o.env.emplace_back("TERM=xterm-256color");
  o.env.emplace_back("LC_ALL=C.UTF-8");
  return o;
}

}  // namespace durvo
