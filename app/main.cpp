// Entry point: reads the command line and the system, sets up the terminal and hands over
// to the program; restores the terminal on every way out and turns the way out into the
// exit status. Also the key diagnostic, which shows what DURVO makes of each key, and the
// wiring of the rig connection (--rig) to the calculator. The modes for scripts, which need
// no terminal, are app/script_modes.h's.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc_state.h"
#include "app/command_loop.h"
#include "app/lines_file.h"
#include "app/options.h"
#include "app/rig_follow.h"
#include "app/script_modes.h"
#include "coax/catalogue.h"
#include "console/console.h"
#include "console/quote.h"
#include "rig/rig_address.h"
#include "rig/rig_client.h"
#include "terminal/terminal_advice.h"
#include "terminal/tty_terminal.h"
#include "terminal/write_all.h"

#ifndef DURVO_VERSION
#error "DURVO_VERSION comes from project() in CMakeLists.txt"
#endif

namespace durvo {
namespace {

constexpr int no_terminal_status = 2;
constexpr int bad_lines_file_status = 2;

// How long the one lookup of a --rig name may take, before the terminal is set up.
constexpr std::chrono::milliseconds rig_lookup_time{3000};

void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// A terminal that cannot move the cursor or show colours, as TERM names it.
bool too_dumb(std::string_view term) {
  return term == "dumb";
}

// Runs `body` on the terminal set up for DURVO, and restores the terminal whichever way
// the body ends. Returns the exit status. `answer_wait` is how long the set-up waits for
// the terminal to say whether it speaks the kitty keyboard protocol; `screen` is where it
// draws; `mouse` whether it reports clicks.
int on_terminal(const std::function<int(TtyTerminal&)>& body, std::chrono::milliseconds answer_wait,
                TtyTerminal::Screen screen, Mouse mouse) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    put(stderr, "durvo: needs an interactive terminal on standard input and output\n");
    return no_terminal_status;
  }
  const TtyEnvironment env = read_tty_environment();
  if (too_dumb(env.term)) {
    put(stderr, "durvo: TERM=dumb: this terminal cannot move the cursor or show colours\n");
    return no_terminal_status;
  }
  std::optional<TtyTerminal> terminal;
  try {
    terminal.emplace(STDIN_FILENO, STDOUT_FILENO, env, answer_wait, screen, mouse);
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

// The rig client (rig/) as the calculator's RigLink.
class RigClientLink : public RigLink {
 public:
  explicit RigClientLink(RigClient& client) : client_(client) {}
  ErrandWake wake() override {
    RigClient::Wait w = client_.wait();
    return {w.fd, w.events, w.at};
  }
  void serve(Terminal::Clock::time_point now) override { client_.service(now); }
  std::optional<double> frequency() const override {
    if (client_.status().state != RigStatus::State::connected) return std::nullopt;
    return client_.status().hz;
  }
  std::string status() const override { return rig_status_text(client_.status()); }
  void close() override { client_.close(); }

 private:
  RigClient& client_;
};

int run_calculator(TtyTerminal& terminal, std::vector<CoaxEntry>& user_rows, RigClient* rig) {
  Console console(terminal);
  CalcState state;
  CoaxCatalogue catalogue;
  catalogue.user_rows = std::move(user_rows);
  start_up(state, catalogue, console);
  if (rig == nullptr) return run_command_loop(state, catalogue, console);
  RigClientLink link(*rig);
  RigFollower follower(link, console);
  return run_command_loop(state, catalogue, console, nullptr, &follower);
}

struct RigPlace {
  std::string name;  // "--rig HOST:PORT", as messages name it
  std::vector<SocketAddress> addresses;
};

// Where --rig points, looked up once; nullopt after saying on stderr why nowhere.
std::optional<RigPlace> rig_place(const std::string& text) {
  const std::optional<RigAddress> address = parse_rig_address(text);
  if (!address) {
    put(stderr,
        "durvo: --rig " + quoted_text(text) + ": not an address of the form [HOST][:PORT]\n");
    return std::nullopt;
  }
  const std::string name = "--rig " + shown_text(rig_address_text(*address));
  RigLookup lookup = resolve_rig_address(*address, rig_lookup_time);
  if (lookup.addresses.empty()) {
    put(stderr, "durvo: " + name + ": " + lookup.error + "\n");
    return std::nullopt;
  }
  return RigPlace{name, std::move(lookup.addresses)};
}

// The radio's frequency for the modes for scripts, read once; nullopt after saying on
// stderr why there is none.
std::optional<RadioFrequency> read_radio(const std::string& text) {
  std::optional<RigPlace> place = rig_place(text);
  if (!place) return std::nullopt;
  const RigStatus status = read_frequency_once(std::move(place->addresses));
  if (status.state != RigStatus::State::connected) {
    put(stderr, "durvo: " + place->name + ": " + rig_fault_text(status) + "\n");
    return std::nullopt;
  }
  return RadioFrequency{status.hz, place->name};
}

// The calculator, following the radio with --rig.
int calculator_mode(const Options& options, std::vector<CoaxEntry>& user_rows, Mouse mouse) {
  // The calculator draws its first frame at once; the answer is taken when it comes.
  constexpr std::chrono::milliseconds no_wait{0};
  constexpr TtyTerminal::Screen screen = TtyTerminal::Screen::alternate;
  if (!options.rig) {
    return on_terminal([&](TtyTerminal& t) { return run_calculator(t, user_rows, nullptr); },
                       no_wait, screen, mouse);
  }
  // The one lookup, before the terminal is taken, so that a bad name is said plainly.
  std::optional<RigPlace> place = rig_place(*options.rig);
  if (!place) return usage_status;
  RigTiming timing;
  if (options.rig_interval_ms) {
    timing.interval = std::chrono::milliseconds(*options.rig_interval_ms);
  }
  RigClient client(std::move(place->addresses), timing);
  return on_terminal([&](TtyTerminal& t) { return run_calculator(t, user_rows, &client); }, no_wait,
                     screen, mouse);
}

// ---------------------------------------------------------------------------------------
// The standard streams of the modes for scripts
// ---------------------------------------------------------------------------------------

class FdInput final : public ByteSource {
 public:
  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw StreamFailed{"standard input", errno};
    }
  }
};

class FdOutput final : public TextOutput {
 public:
  FdOutput(int fd, const char* name) : fd_(fd), name_(name) {}
  void write(std::string_view text) override {
    if (write_all(fd_, text, wait_while_full)) return;
    if (errno == EPIPE) throw OutputClosed{};
    throw StreamFailed{name_, errno};
  }

 private:
  int fd_;
  const char* name_;
};

// ---------------------------------------------------------------------------------------
// The key diagnostic
// ---------------------------------------------------------------------------------------

std::string describe(const Key& key) {
  switch (key.kind) {
    case KeyKind::character: {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(key.ch));
      if (key.ch == U'\t') return std::string("Tab (") + code + ")";
      if (key.ch == KeyDecoder::invalid_byte) return "a byte that is not UTF-8 (refused, bell)";
      if (key.ch < 0x20 || key.ch == 0x7f)
        return std::string("control ") + code + " (refused, bell)";
      if (key.ch < 0x80) return std::string("character '") + static_cast<char>(key.ch) + "'";
      return std::string("character ") + code + " (refused, bell)";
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
    case KeyKind::suspend:
      return "Ctrl-Z (suspends)";
    case KeyKind::mouse_press:
      return "mouse click at row " + std::to_string(key.row) + ", column " +
             std::to_string(key.column);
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

// `text` (one line, no line end) broken at blanks into lines of at most `width` columns,
// the later ones indented; each ends with CR LF, since raw mode adds no CR.
std::string fit_to_width(std::string_view text, int width) {
  constexpr std::string_view indent = "    ";
  const std::size_t columns = static_cast<std::size_t>(std::max(width, 20));
  std::string out;
  std::size_t line_start = 0;  // in `out`
  while (!text.empty()) {
    std::size_t room = columns - (out.size() - line_start);
    if (text.size() <= room) {
      out += text;
      break;
    }
    std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos || cut == 0) cut = room;  // a word longer than a line
    out += text.substr(0, cut);
    out += "\r\n";
    line_start = out.size();
    out += indent;
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return out + "\r\n";
}

// Which terminal this is, as its environment says.
KnownTerminal terminal_from_environment() {
  auto get = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  return recognise_terminal(get("TERM"), get("VTE_VERSION"), get("KONSOLE_VERSION"));
}

// Shows each key until Ctrl-C, then the function keys that arrived.
int run_key_test(TtyTerminal& terminal) {
  using std::chrono::milliseconds;
  std::string bytes;
  Terminal::Clock::time_point last_byte{};
  terminal.set_byte_listener([&](std::string_view chunk) {
    bytes += chunk;
    last_byte = terminal.now();
  });
  auto say = [&](std::string_view text) {
    terminal.write_text(fit_to_width(text, terminal.size().cols));
  };
  say("DURVO key test. Press keys to see what DURVO makes of them; Ctrl-C ends.");
  say(terminal.kitty_protocol() ? "kitty keyboard protocol: detected (the keypad is told apart)."
                                : "kitty keyboard protocol: not detected.");
  say(terminal.arrows_are_keypad()
          ? "Arrow keys Left/Right: taken as the keypad's 4/6 (this terminal may not tell them "
            "apart)."
          : "Arrow keys Left/Right: arrow keys, not traps.");
  for (std::string_view line : function_key_advice(terminal_from_environment())) say(line);
  say("");

  auto show = [&](std::string_view what) {
    // The bytes in a column of their own, as wide as a narrow window allows.
    std::string line = hex(bytes);
    const auto column = static_cast<std::size_t>(std::clamp(terminal.size().cols / 2, 1, 36));
    if (line.size() < column) line.resize(column, ' ');
    line += "-> ";
    line += what;
    say(line);
    bytes.clear();
  };
  bool kitty = terminal.kitty_protocol();
  FunctionKeysSeen seen{};
  for (;;) {
    std::vector<Key> keys;
    terminal.read_keys(terminal.now() + milliseconds(100), keys);
    if (terminal.kitty_protocol() != kitty) {
      kitty = true;
      bytes.clear();  // the late answer to the query, not a key
      say("kitty keyboard protocol: detected after all (a late answer).");
    }
    bool stop = false;
    if (!keys.empty()) {
      std::string what;
      for (const Key& key : keys) {
        if (!what.empty()) what += ", ";
        what += describe(key);
        stop = stop || key.kind == KeyKind::ctrl_c;
        if (key.kind == KeyKind::function) seen[static_cast<std::size_t>(key.number)] = true;
      }
      show(what);
    } else if (!bytes.empty() && terminal.now() - last_byte > milliseconds(60)) {
      // The Esc key alone (kitty: CSI 27 u, with lock bits perhaps) is a key of its own.
      bool esc = bytes == "\x1b" || (bytes.starts_with("\x1b[27") && bytes.ends_with('u'));
      show(esc ? "Esc (a digit, - or = within a second makes it a function key)"
               : "nothing DURVO uses");
    }
    if (stop) {
      // Under the keys, where it stays when the test ends.
      say(function_keys_seen_text(seen));
      return 0;
    }
  }
}

}  // namespace
}  // namespace durvo

int main(int argc, char** argv) {
  using namespace durvo;
  Options options;
  try {
    options = parse_options(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    put(stderr, error.message);
    put(stderr, "\n");
    return usage_status;
  }
  const Mouse mouse = options.mouse ? Mouse::clicks : Mouse::off;
  // The user's lines are read and checked before the terminal or a stream is touched.
  UserLines lines;
  if (reads_lines_file(options.mode)) {
    lines = load_lines_file(options.lines_file, default_lines_path(std::getenv("XDG_CONFIG_HOME"),
                                                                   std::getenv("HOME")));
    if (!lines.error.empty()) {
      put(stderr, lines.error + "\n");
      return bad_lines_file_status;
    }
  }
  switch (options.mode) {
    case Mode::calculator:
      return calculator_mode(options, lines.rows, mouse);
    case Mode::keys:
      // The key test waits, so that its first line can say what the terminal answered,
      // and writes on the normal screen, where its lines stay to be read and copied.
      return on_terminal(run_key_test, TtyTerminal::default_answer_wait,
                         TtyTerminal::Screen::normal, mouse);
    case Mode::help:
    case Mode::version:
    case Mode::batch:
    case Mode::answer:
    case Mode::lines:
      break;
  }
  // A closed pipe shows as EPIPE from write(), not as a signal that ends the process.
  std::signal(SIGPIPE, SIG_IGN);
  FdInput input;
  FdOutput out(STDOUT_FILENO, "standard output");
  FdOutput err(STDERR_FILENO, "standard error");
  if (options.mode == Mode::help) return write_text_output(help_text(), out, err);
  if (options.mode == Mode::version) {
    return write_text_output("durvo " DURVO_VERSION "\n", out, err);
  }
  // --rig goes only with the script modes that take the radio's frequency.
  std::optional<RadioFrequency> radio;
  if (options.rig) {
    radio = read_radio(*options.rig);
    if (!radio) return usage_status;
  }
  return run_script_mode(options, lines.rows, input, out, err, radio ? &*radio : nullptr);
}
