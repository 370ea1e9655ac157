// Entry point: reads the command line and the system, sets up the terminal and hands over
// to the program; restores the terminal on every way out and turns the way out into the
// exit status. Also the key diagnostic, which shows what DURVO makes of each key.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc_state.h"
#include "app/command_loop.h"
#include "coax/catalogue.h"
#include "console/console.h"
#include "terminal/tty_terminal.h"

#ifndef DURVO_VERSION
#error "DURVO_VERSION comes from project() in CMakeLists.txt"
#endif

namespace durvo {
namespace {

constexpr int usage_status = 2;
constexpr int no_terminal_status = 2;
constexpr int internal_error_status = 70;

constexpr std::string_view usage_text = "usage: durvo [--help | --version | --keys]\n";

constexpr std::string_view help_text =
    "usage: durvo [--help | --version | --keys]\n"
    "\n"
    "A full-screen calculator for radio work on an 80x25 colour terminal: frequency and\n"
    "wavelength, and the length and capacitance of a piece of transmission line.\n"
    "\n"
    "Keys: F1 frequency, F2 wavelength, F3 reset, F4-F7 Hz kHz MHz GHz, F8 metres,\n"
    "F9 millimetres, F10 quit, F11/F12 previous/next cable; keypad 4 and 6 shorten and\n"
    "lengthen the piece (the arrow keys Left/Right where the terminal cannot tell them\n"
    "apart); Ctrl-C at a prompt ends at once.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --keys     show what DURVO makes of each key pressed, until Ctrl-C\n";

void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Runs `body` on the terminal set up for DURVO, and restores the terminal whichever way
// the body ends. Returns the exit status. `answer_wait` is how long the set-up waits for
// the terminal to say whether it speaks the kitty keyboard protocol.
int on_terminal(const std::function<int(TtyTerminal&)>& body,
                std::chrono::milliseconds answer_wait) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    put(stderr, "durvo: needs an interactive terminal on standard input and output\n");
    return no_terminal_status;
  }
  std::optional<TtyTerminal> terminal;
  try {
    terminal.emplace(STDIN_FILENO, STDOUT_FILENO, read_tty_environment(), answer_wait);
    int status = body(*terminal);
    terminal->restore();
    return status;
  } catch (const ProgramStop& stop) {
    if (terminal) terminal->restore();
    // The alternate screen that showed "*Break*" is gone now: say it where the user looks.
    if (stop.status == break_status && stop.message.empty()) put(stdout, "*Break*\n");
    if (!stop.message.empty()) {
      put(stderr, stop.message);
      put(stderr, "\n");
    }
    return stop.status;
  } catch (const std::exception& e) {
    if (terminal) terminal->restore();
    put(stderr, "durvo: ");
    put(stderr, e.what());
    put(stderr, "\n");
    return internal_error_status;
  }
}

int run_calculator(TtyTerminal& terminal) {
  Console console(terminal);
  CalcState state;
  CoaxCatalogue catalogue;
  start_up(state, catalogue, console);
  return run_command_loop(state, catalogue, console);
}

// ---------------------------------------------------------------------------------------
// The key diagnostic
// ---------------------------------------------------------------------------------------

std::string describe(const Key& key) {
  switch (key.kind) {
    case KeyKind::character: {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(key.ch));
      if (key.ch == U'\t') return std::string("Tab (") + code + ")";
      if (key.ch < 0x80) return std::string("character '") + static_cast<char>(key.ch) + "'";
      return std::string("character ") + code + " (not taken by the line input)";
    }
    case KeyKind::enter:
      return "Enter";
    case KeyKind::backspace:
      return "Backspace";
    case KeyKind::ctrl_c:
      return "Ctrl-C";
    case KeyKind::function: {
      std::string name(1, 'F');
      name += std::to_string(key.number);
      return name;
    }
    case KeyKind::keypad_left:
      return "keypad-4 trap (shorten)";
    case KeyKind::keypad_right:
      return "keypad-6 trap (lengthen)";
    case KeyKind::arrow_left:
      return "arrow key Left (not a trap)";
    case KeyKind::arrow_right:
      return "arrow key Right (not a trap)";
  }
  return "?";
}

std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x ", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

int run_key_test(TtyTerminal& terminal) {
  using std::chrono::milliseconds;
  std::string bytes;
  Terminal::Clock::time_point last_byte{};
  terminal.set_byte_listener([&](std::string_view chunk) {
    bytes += chunk;
    last_byte = terminal.now();
  });
  std::string header =
      "DURVO key test. Press keys to see what DURVO makes of them; Ctrl-C ends.\r\n";
  header += terminal.kitty_protocol()
                ? "kitty keyboard protocol: detected (the keypad is told apart).\r\n"
                : "kitty keyboard protocol: not detected.\r\n";
  header += terminal.arrows_are_keypad()
                ? "Arrow keys Left/Right: taken as the keypad's 4/6 (this terminal may not "
                  "tell them apart).\r\n"
                : "Arrow keys Left/Right: arrow keys, not traps.\r\n";
  header += "\r\n";
  terminal.write_text(header);

  auto show = [&](std::string_view what) {
    std::string line = hex(bytes);
    if (line.size() < 36) line.resize(36, ' ');
    line += "-> ";
    line += what;
    line += "\r\n";
    terminal.write_text(line);
    bytes.clear();
  };
  bool kitty = terminal.kitty_protocol();
  for (;;) {
    std::vector<Key> keys;
    terminal.read_keys(terminal.now() + milliseconds(100), keys);
    if (terminal.kitty_protocol() != kitty) {
      kitty = true;
      bytes.clear();  // the late answer to the query, not a key
      terminal.write_text("kitty keyboard protocol: detected after all (a late answer).\r\n");
    }
    bool stop = false;
    if (!keys.empty()) {
      std::string what;
      for (const Key& key : keys) {
        if (!what.empty()) what += ", ";
        what += describe(key);
        stop = stop || key.kind == KeyKind::ctrl_c;
      }
      show(what);
    } else if (!bytes.empty() && terminal.now() - last_byte > milliseconds(60)) {
      show("nothing DURVO uses");
    }
    if (stop) return 0;
  }
}

}  // namespace
}  // namespace durvo

int main(int argc, char** argv) {
  using namespace durvo;
  // The calculator draws its first frame at once; the answer is taken when it comes. The
  // key test waits, so that its first line can say what the terminal answered.
  if (argc == 1) return on_terminal(run_calculator, std::chrono::milliseconds(0));
  std::string_view option = argv[1];
  if (argc == 2 && option == "--help") {
    put(stdout, help_text);
    return 0;
  }
  if (argc == 2 && option == "--version") {
    put(stdout, "durvo " DURVO_VERSION "\n");
    return 0;
  }
  if (argc == 2 && option == "--keys")
    return on_terminal(run_key_test, TtyTerminal::default_answer_wait);
  put(stderr, usage_text);
  return usage_status;
}
