// The real tty: the environment, the set-up as changes with their undoing, the signal
// handlers and their restore, the waits for keys and the writes of frames.
#include "terminal/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "terminal/escapes.h"
#include "terminal/sound_device.h"
#include "terminal/write_all.h"

namespace durvo {

// ---------------------------------------------------------------------------------------
// The environment, read once.
// ---------------------------------------------------------------------------------------

bool locale_is_utf8(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return true;
  std::string lower;
  for (char c : locale) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

bool arrows_stand_in_for_keypad(std::string_view term) {
  return term != "linux";
}

TtyEnvironment read_tty_environment() {
  auto get = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  TtyEnvironment env;
  env.term = std::string(get("TERM"));
  std::string_view locale = get("LC_ALL");
  if (locale.empty()) locale = get("LC_CTYPE");
  if (locale.empty()) locale = get("LANG");
  env.utf8 = locale_is_utf8(locale);
  return env;
}

// ---------------------------------------------------------------------------------------
// The set-up, as changes with their undoing.
// ---------------------------------------------------------------------------------------

namespace {

constexpr TerminalChange alternate_screen{"alternate screen", "\x1b[?1049h", "\x1b[?1049l"};
constexpr TerminalChange hidden_cursor{"hidden cursor", escape::cursor_hide, escape::cursor_show};
// The frames set their colours as they go; undoing them is a reset.
constexpr TerminalChange colours{"colours", "", escape::attributes_off};
// xterm: save numLock and the VT220 keypad mode, then turn numLock off (or the keypad's 4
// sends "4" with NumLock on) and the VT220 keypad on.
constexpr TerminalChange xterm_keypad{"xterm keypad modes",
                                      "\x1b[?1035;1061s\x1b[?1035l\x1b[?1061h", "\x1b[?1035;1061r"};
// Application keypad (DECKPAM): the keypad sends SS3 codes of its own. Undone together with
// the cursor-key mode, in case anything set it.
constexpr TerminalChange application_keypad{"application keypad", "\x1b=", "\x1b[?1l\x1b>"};
// kitty keyboard protocol flags 1 + 8 + 16: tell the keypad apart, report every key as a
// sequence, with its text. Pushed on the alternate screen's own stack, so popped before it
// is left.
constexpr TerminalChange kitty_flags{"kitty keyboard flags", "\x1b[>25u", "\x1b[<u"};

constexpr std::string_view kitty_query = "\x1b[?u\x1b[c";  // flags, then device attributes

}  // namespace

std::vector<TerminalChange> terminal_changes(bool kitty_protocol) {
  std::vector<TerminalChange> changes{alternate_screen, hidden_cursor, colours, xterm_keypad,
                                      application_keypad};
  if (kitty_protocol) changes.push_back(kitty_flags);
  return changes;
}

std::string restore_sequence(const std::vector<TerminalChange>& made) {
  std::string bytes(escape::sync_end);
  for (auto it = made.rbegin(); it != made.rend(); ++it) bytes += it->undo;
  return bytes;
}

// ---------------------------------------------------------------------------------------
// Signals. The handlers may only use async-signal-safe calls: they write the restore
// bytes prepared in advance, call tcsetattr, and set flags for the main thread, which the
// self-pipe wakes. One terminal is set up at a time, so this state is the process's.
// ---------------------------------------------------------------------------------------

namespace {

struct Emergency {
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  char bytes[256] = {};
  std::size_t length = 0;
  volatile sig_atomic_t armed = 0;      // the terminal is set up and needs undoing
  volatile sig_atomic_t continued = 0;  // SIGCONT came: repaint
  volatile sig_atomic_t restored = 0;   // SIGTSTP restored the terminal: set up again
  volatile sig_atomic_t resized = 0;    // SIGWINCH came: read the size again
  int wake_read = -1;
  int wake_write = -1;
};
Emergency emergency;

constexpr int fatal_signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                 SIGSEGV, SIGABRT, SIGFPE, SIGBUS};
constexpr int other_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction previous_fatal[std::size(fatal_signals)];
struct sigaction previous_other[std::size(other_signals)];
bool handlers_installed = false;

void emergency_restore() {
  if (!emergency.armed) return;
  std::size_t done = 0;
  while (done < emergency.length) {
    ssize_t n = ::write(emergency.out_fd, emergency.bytes + done, emergency.length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // a full or dead terminal: the settings below matter more
    }
  }
  ::tcsetattr(emergency.in_fd, TCSANOW, &emergency.saved);
}

void wake_main_thread() {
  if (emergency.wake_write < 0) return;
  char byte = 1;
  ssize_t n = ::write(emergency.wake_write, &byte, 1);
  (void)n;  // a full pipe is already awake
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(sig, &action, nullptr);
}

extern "C" void on_fatal_signal(int sig) {
  emergency_restore();
  emergency.armed = 0;
  // Die of the same signal, so the parent sees the true cause.
  set_handler(sig, SIG_DFL);
  ::raise(sig);
}

extern "C" void on_stop_signal(int) {
  int saved_errno = errno;
  bool was_armed = emergency.armed;
  emergency_restore();
  set_handler(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  set_handler(SIGTSTP, on_stop_signal);
  if (was_armed) emergency.restored = 1;
  emergency.continued = 1;
  wake_main_thread();
  errno = saved_errno;
}

extern "C" void on_continue_signal(int) {
  int saved_errno = errno;
  emergency.continued = 1;
  wake_main_thread();
  errno = saved_errno;
}

extern "C" void on_resize_signal(int) {
  int saved_errno = errno;
  emergency.resized = 1;
  wake_main_thread();
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
    action.sa_handler = on_fatal_signal;
    ::sigaction(fatal_signals[i], &action, &previous_fatal[i]);
  }
  void (*others[])(int) = {on_stop_signal, on_continue_signal, on_resize_signal};
  for (std::size_t i = 0; i < std::size(other_signals); ++i) {
    action.sa_handler = others[i];
    // SA_RESTART is left off so that a blocking call returns and the flag is seen.
    ::sigaction(other_signals[i], &action, &previous_other[i]);
  }
  handlers_installed = true;
}

void remove_handlers() {
  if (!handlers_installed) return;
  for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
    ::sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(other_signals); ++i) {
    ::sigaction(other_signals[i], &previous_other[i], nullptr);
  }
  handlers_installed = false;
}

TerminalSize query_size(int fd) {
  winsize ws{};
  TerminalSize size;
  // A terminal that reports no size (0 x 0, as a fresh pseudo-terminal does) is taken to
  // be the screen's size.
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    size.rows = ws.ws_row;
    size.cols = ws.ws_col;
  }
  return size;
}

// Raw mode, as cfmakeraw sets it, flag by flag:
//   input:   IGNBRK, BRKINT off: a break is a NUL byte, not a signal or nothing;
//            PARMRK, ISTRIP off: bytes arrive whole, unmarked, all eight bits;
//            INLCR, IGNCR, ICRNL off: Enter arrives as CR (13), unchanged;
//            IXON off: Ctrl-S and Ctrl-Q are bytes, not flow control;
//   output:  OPOST off: nothing is added to the frames (no LF to CR LF);
//   local:   ECHO, ECHONL off: the terminal does not echo (the console does);
//            ICANON off: bytes arrive at once, not a line at a time;
//            ISIG off: Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes 3, 26, 28, not signals;
//            IEXTEN off: no Ctrl-V literal-next;
//   control: CSIZE, PARENB off, CS8 on: eight-bit bytes, no parity.
// VMIN 1, VTIME 0: a read returns once a byte is there, so that 0 means end of input.
termios raw_mode(const termios& saved) {
  termios raw = saved;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string system_error_text(std::string_view what, int error) {
  std::string text(what);
  text += ": ";
  text += std::strerror(error);
  return text;
}

timespec to_timespec(std::chrono::nanoseconds d) {
  if (d < std::chrono::nanoseconds::zero()) d = std::chrono::nanoseconds::zero();
  auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(s.count());
  ts.tv_nsec = static_cast<long>((d - s).count());
  return ts;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TtyTerminal
// ---------------------------------------------------------------------------------------

TtyTerminal::TtyTerminal(int in_fd, int out_fd, const TtyEnvironment& env,
                         std::chrono::milliseconds answer_wait)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      decoder_(arrows_stand_in_for_keypad(env.term)),
      renderer_(env.utf8) {
  if (emergency.armed) throw std::logic_error("a terminal is already set up");
  if (::tcgetattr(in_fd_, &saved_) != 0) {
    throw std::runtime_error("the input is not a terminal");
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(system_error_text("cannot make a pipe", errno));
  }
  emergency.wake_read = pipe_fds[0];
  emergency.wake_write = pipe_fds[1];
  emergency.in_fd = in_fd_;
  emergency.out_fd = out_fd_;
  emergency.saved = saved_;
  emergency.length = 0;
  emergency.continued = 0;
  emergency.restored = 0;
  emergency.resized = 0;
  install_handlers();
  // Whatever stops the set-up half way undoes what it had done (the destructor of a
  // half-built object does not run).
  struct UndoUnlessFinished {
    TtyTerminal& terminal;
    bool finished = false;
    ~UndoUnlessFinished() {
      if (!finished) terminal.restore();
    }
  } undo{*this};

  termios raw = raw_mode(saved_);
  if (::tcsetattr(in_fd_, TCSADRAIN, &raw) != 0) {
    throw std::runtime_error(system_error_text("cannot set raw mode", errno));
  }
  raw_ = true;
  emergency.armed = 1;
  size_ = query_size(out_fd_);

  // One write for the modes and the query, then a bounded wait for the answers. Without
  // a wait the clear screen goes in the same write.
  std::string batch;
  for (const TerminalChange& change : terminal_changes(false)) apply(change, batch);
  batch += kitty_query;
  if (answer_wait.count() > 0) {
    write_or_stop(batch);
    batch.clear();
  }
  batch += escape::reset_and_clear;
  write_or_stop(batch);
  wait_for_query_replies(answer_wait);
  undo.finished = true;
}

TtyTerminal::~TtyTerminal() {
  restore();
}

void TtyTerminal::apply(const TerminalChange& change, std::string& batch) {
  batch += change.apply;
  made_.push_back(change);
  publish_restore_bytes();
}

void TtyTerminal::publish_restore_bytes() {
  std::string bytes = restore_sequence(made_);
  sig_atomic_t was = emergency.armed;
  emergency.armed = 0;  // a signal now finds no half-written bytes
  std::size_t n = std::min(bytes.size(), sizeof emergency.bytes);
  std::memcpy(emergency.bytes, bytes.data(), n);
  emergency.length = n;
  emergency.armed = was;
}

void TtyTerminal::restore() {
  if (!made_.empty() || raw_) {
    emergency.armed = 0;
    // A full or dead terminal is given up on after a second: the settings below matter
    // more.
    write_all(out_fd_, restore_sequence(made_), 1000);
    made_.clear();
    if (raw_) ::tcsetattr(in_fd_, TCSADRAIN, &saved_);
    raw_ = false;
  }
  remove_handlers();
  if (emergency.wake_read >= 0) {
    ::close(emergency.wake_read);
    ::close(emergency.wake_write);
    emergency.wake_read = emergency.wake_write = -1;
  }
}

void TtyTerminal::wait_for_query_replies(std::chrono::milliseconds answer_wait) {
  auto until = now() + answer_wait;
  while (!decoder_.replies().device_attributes) {
    if (!read_available(early_keys_, answer_wait.count() > 0, until)) break;
  }
  if (decoder_.replies().kitty_before_attributes) use_kitty_protocol();
}

// Pushes the kitty flags. Also after the set-up: a terminal slow to start (kitty drawing
// in software, seen) may answer the query only after the wait has given up on it.
void TtyTerminal::use_kitty_protocol() {
  if (kitty_) return;
  kitty_ = true;
  decoder_.set_arrows_are_keypad(false);
  std::string batch;
  apply(kitty_flags, batch);
  write_or_stop(batch);
}

// Reads what has arrived on the input, waiting for it until `until` when `wait`. Returns
// false when the wait ran out with nothing read. Ends the run when the terminal is gone.
bool TtyTerminal::read_available(std::vector<Key>& out, bool wait, Clock::time_point until) {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {emergency.wake_read, POLLIN, 0}};
  timespec timeout{};
  timespec* timeout_ptr = &timeout;
  if (wait) {
    if (until == Clock::time_point::max()) {
      timeout_ptr = nullptr;
    } else {
      timeout = to_timespec(until - now());
    }
  }
  int ready = ::ppoll(fds, 2, timeout_ptr, nullptr);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return true;  // a signal: its flag is looked at
    terminal_gone();
  }
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(emergency.wake_read, drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & POLLIN) {
    char buffer[4096];
    ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
      std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (byte_listener_) byte_listener_(bytes);
      decoder_.feed(bytes, now(), out);
      return true;
    }
    if (n == 0) terminal_gone();  // end of input
    if (errno != EINTR && errno != EAGAIN) terminal_gone();
    return true;
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) terminal_gone();
  return ready > 0;
}

void TtyTerminal::terminal_gone() {
  throw ProgramStop{terminal_gone_status, "durvo: the terminal has gone away"};
}

void TtyTerminal::write_or_stop(std::string_view bytes) {
  if (!write_all(out_fd_, bytes, wait_while_full)) terminal_gone();
}

void TtyTerminal::reapply_after_suspend() {
  termios raw = raw_mode(saved_);
  ::tcsetattr(in_fd_, TCSADRAIN, &raw);
  std::string batch;
  for (const TerminalChange& change : made_) batch += change.apply;
  emergency.armed = 1;
  write_or_stop(batch);
}

bool TtyTerminal::handle_signal_flags() {
  bool repaint = false;
  if (emergency.continued) {
    emergency.continued = 0;
    if (emergency.restored) {
      emergency.restored = 0;
      reapply_after_suspend();
    }
    renderer_.invalidate();
    size_ = query_size(out_fd_);  // the window may have changed while the program was stopped
    repaint = true;
  }
  if (emergency.resized) {
    emergency.resized = 0;
    TerminalSize now_size = query_size(out_fd_);
    if (now_size != size_) {
      size_ = now_size;
      repaint = true;
    }
  }
  return repaint;
}

Terminal::Clock::time_point TtyTerminal::now() {
  return Clock::now();
}

void TtyTerminal::present(const ScreenModel& screen, bool cursor_visible) {
  bool repaint = handle_signal_flags();
  // Nothing has changed since the last frame (a refused key of a long paste, say): the
  // terminal already shows it, and a pending bell waits for the next wait for keys, so a
  // burst of refusals rings once instead of once per key.
  if (!repaint && presented_ && &screen == shown_model_ &&
      screen.generation() == shown_generation_ && cursor_visible == last_cursor_visible_)
    return;
  shown_model_ = &screen;
  shown_generation_ = screen.generation();
  last_screen_ = screen;
  last_cursor_visible_ = cursor_visible;
  presented_ = true;
  std::string frame = renderer_.render(screen, cursor_visible, size_, bell_pending_);
  bell_pending_ = false;
  write_or_stop(frame);
}

void TtyTerminal::flush_bell() {
  if (!bell_pending_) return;
  bell_pending_ = false;
  write_or_stop("\a");
}

void TtyTerminal::read_keys(Clock::time_point deadline, std::vector<Key>& out) {
  std::size_t had = out.size();
  out.insert(out.end(), early_keys_.begin(), early_keys_.end());
  early_keys_.clear();
  for (;;) {
    if (handle_signal_flags() && presented_) {
      write_or_stop(renderer_.render(last_screen_, last_cursor_visible_, size_));
    }
    Clock::time_point t = now();
    decoder_.expire(t);
    bool waiting = out.size() == had && deadline > t;
    if (waiting) flush_bell();  // a bell is not kept back across a wait
    // Wait no longer than the kept partial sequence may wait for its rest.
    Clock::time_point until = std::min(deadline, decoder_.pending_deadline());
    read_available(out, waiting, until);
    decoder_.expire(now());
    if (decoder_.replies().kitty_before_attributes && !kitty_) use_kitty_protocol();
    if (out.size() > had || now() >= deadline) return;
  }
}

void TtyTerminal::bell() {
  bell_pending_ = true;
}

void TtyTerminal::play(const Tune& tune) {
  flush_bell();
  play_on_sound_device(tune);
}

void TtyTerminal::set_byte_listener(std::function<void(std::string_view)> listener) {
  byte_listener_ = std::move(listener);
}

void TtyTerminal::write_text(std::string_view text) {
  write_or_stop(text);
  renderer_.invalidate();
  shown_model_ = nullptr;
}

}  // namespace durvo
