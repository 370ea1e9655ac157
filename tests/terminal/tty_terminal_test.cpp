// The tty backend on a pseudo-terminal: the set-up and its undoing, the kitty query with
// keys typed meanwhile, keys and frames through the pty, a resize, the terminal going
// away, and the signal paths (a fatal signal, a suspend and resume) in a child process.
#include "terminal/tty_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "console/console.h"
#include "tests/support/shows_model.h"
#include "tests/support/vt_screen.h"
#include "tests/terminal/key_names.h"

namespace durvo {
namespace {

using std::chrono::milliseconds;

// Reads what has arrived at the master side until `needle` is in it (or nothing more
// comes for `quiet_ms`). Waits are bounds, never what a test asserts.
std::string read_until(int master, std::string_view needle, int quiet_ms = 3000) {
  std::string got;
  for (;;) {
    if (!needle.empty() && got.find(needle) != std::string::npos) return got;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, quiet_ms) <= 0) return got;
    char buffer[4096];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}
std::string drain(int master) {
  return read_until(master, "", 50);
}

void send(int master, std::string_view bytes) {
  ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

struct Pty {
  int master = -1, slave = -1;
  termios cooked{};
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
    ::tcgetattr(slave, &cooked);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  termios now() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
};

bool same(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag;
}

const TtyEnvironment xterm{"xterm-256color", true};
const std::string kitty_answer = "\x1b[?0u\x1b[?62;c";
const std::string plain_answer = "\x1b[?62;22c";

TEST(TtyTerminal, SetsUpWithKittyKeepsEarlyKeysAndRestores) {
  Pty pty;
  // The user types while the query is out; the answers come in between.
  send(pty.master, "a\x1b[?0ub" + std::string("\x1b[?62;c") + "\x1b[57403;129;52u");
  {
    TtyTerminal terminal(pty.slave, pty.slave, xterm);
    EXPECT_TRUE(terminal.kitty_protocol());
    EXPECT_FALSE(terminal.arrows_are_keypad());
    termios raw = pty.now();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    std::string setup = drain(pty.master);
    for (const char* part : {"\x1b[?1049h", "\x1b[?25l", "\x1b[?1035;1061s\x1b[?1035l\x1b[?1061h",
                             "\x1b=", "\x1b[?u\x1b[c", "\x1b[>25u", "\x1b[2J"}) {
      EXPECT_NE(setup.find(part), std::string::npos) << part + 1;
    }
    EXPECT_LT(setup.find("\x1b[?1049h"), setup.find("\x1b[>25u"))
        << "pushed on the alternate screen";

    std::vector<Key> keys;
    terminal.read_keys(terminal.now(), keys);
    EXPECT_EQ(keys, (std::vector<Key>{Key::character('a'), Key::character('b'),
                                      Key::of(KeyKind::keypad_left)}));
    terminal.restore();
    std::string undo = drain(pty.master);
    EXPECT_EQ(undo, restore_sequence(terminal_changes(true)));
    EXPECT_TRUE(same(pty.now(), pty.cooked));
  }
  EXPECT_EQ(drain(pty.master), "") << "restored once only";
}

TEST(TtyTerminal, WithoutKittyArrowsAreTheTraps) {
  Pty pty;
  send(pty.master, plain_answer);
  TtyTerminal terminal(pty.slave, pty.slave, xterm);
  EXPECT_FALSE(terminal.kitty_protocol());
  EXPECT_EQ(drain(pty.master).find("\x1b[>25u"), std::string::npos);
  send(pty.master, "\x1b[D\x1bOv");
  std::vector<Key> keys;
  while (keys.size() < 2) terminal.read_keys(terminal.now() + milliseconds(3000), keys);
  EXPECT_EQ(keys,
            (std::vector<Key>{Key::of(KeyKind::keypad_left), Key::of(KeyKind::keypad_right)}));
  terminal.restore();
  EXPECT_EQ(drain(pty.master), restore_sequence(terminal_changes(false)));
}

TEST(TtyTerminal, NoAnswerMeansNoKitty) {
  Pty pty;  // nobody answers: the set-up gives up after its bounded wait
  TtyTerminal terminal(pty.slave, pty.slave, {"linux", true});
  EXPECT_FALSE(terminal.kitty_protocol());
  EXPECT_FALSE(terminal.arrows_are_keypad()) << "the Linux console tells them apart";
}

TEST(TtyTerminal, LateKittyAnswerIsStillTaken) {
  Pty pty;  // a terminal slow to start answers after the set-up has stopped waiting
  TtyTerminal terminal(pty.slave, pty.slave, xterm);
  EXPECT_FALSE(terminal.kitty_protocol());
  drain(pty.master);
  send(pty.master, kitty_answer + "\x1b[57417u");
  std::vector<Key> keys;
  while (keys.empty()) terminal.read_keys(terminal.now() + milliseconds(3000), keys);
  EXPECT_EQ(keys, std::vector<Key>{Key::of(KeyKind::keypad_left)});
  EXPECT_TRUE(terminal.kitty_protocol());
  EXPECT_FALSE(terminal.arrows_are_keypad());
  EXPECT_EQ(drain(pty.master), "\x1b[>25u");
  terminal.restore();
  EXPECT_EQ(drain(pty.master), restore_sequence(terminal_changes(true)));
}

TEST(TtyTerminal, FramesAndTheBellReachTheTerminal) {
  Pty pty;
  send(pty.master, plain_answer);
  TtyTerminal terminal(pty.slave, pty.slave, xterm);
  pty::VtScreen term(25, 80);
  term.feed(drain(pty.master));
  ScreenModel s;
  s.set_colour(14, 1);
  s.print_text("Hello", LineEnd::stay);
  terminal.bell();
  terminal.present(s, true);
  term.feed(read_until(pty.master, "\x1b[?2026l"));
  EXPECT_EQ(term.row(1).substr(0, 5), "Hello");
  EXPECT_EQ(pty::model_difference(term, s, {.cursor = true}), "");
  EXPECT_EQ(term.bells(), 1);
  EXPECT_TRUE(term.cursor_visible());

  // A bell with no frame after it goes out before the program waits.
  terminal.bell();
  std::vector<Key> keys;
  send(pty.master, "x");
  terminal.read_keys(terminal.now() + milliseconds(3000), keys);
  EXPECT_EQ(drain(pty.master), "\a");
}

TEST(TtyTerminal, ResizeShowsTheNoticeThenTheScreenAgain) {
  Pty pty;
  send(pty.master, plain_answer);
  TtyTerminal terminal(pty.slave, pty.slave, xterm);
  ScreenModel s;
  s.print_text("Hello", LineEnd::stay);
  terminal.present(s, false);
  drain(pty.master);

  winsize small{};
  small.ws_row = 20;
  small.ws_col = 60;
  ::ioctl(pty.master, TIOCSWINSZ, &small);
  ::raise(SIGWINCH);  // the test is not the pty's foreground process: send it by hand
  std::vector<Key> keys;
  terminal.read_keys(terminal.now(), keys);
  EXPECT_NE(read_until(pty.master, "60x20").find("this is 60x20."), std::string::npos);

  winsize big{};
  big.ws_row = 30;
  big.ws_col = 100;
  ::ioctl(pty.master, TIOCSWINSZ, &big);
  ::raise(SIGWINCH);
  terminal.read_keys(terminal.now(), keys);
  pty::VtScreen term(30, 100);
  term.feed(read_until(pty.master, "\x1b[?2026l"));
  EXPECT_EQ(term.row(1).substr(0, 6), "Hello ");
}

TEST(TtyTerminal, HangUpEndsTheRun) {
  Pty pty;
  send(pty.master, plain_answer);
  TtyTerminal terminal(pty.slave, pty.slave, xterm);
  ::close(pty.master);
  pty.master = -1;
  std::vector<Key> keys;
  try {
    terminal.read_keys(Terminal::Clock::time_point::max(), keys);
    ADD_FAILURE() << "read_keys returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, terminal_gone_status);
  }
  ScreenModel s;
  EXPECT_THROW(terminal.present(s, false), ProgramStop);
  terminal.restore();  // on a dead terminal: returns, does not hang
}

// Runs `child` in a child process on the pty's slave; returns its pid.
template <typename F>
pid_t spawn(const Pty& pty, F child) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pty.master);
    child();
    ::_exit(0);
  }
  return pid;
}

TEST(TtyTerminal, FatalSignalRestoresAndDiesOfThatSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    Pty pty;
    send(pty.master, plain_answer);
    pid_t pid = spawn(pty, [&] {
      TtyTerminal terminal(pty.slave, pty.slave, xterm);
      ::raise(sig);
      ::_exit(99);
    });
    std::string got = read_until(pty.master, "\x1b[?1049l");
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " status " << status;
    std::string undo = restore_sequence(terminal_changes(false));
    EXPECT_NE(got.find(undo), std::string::npos) << sig;
    EXPECT_TRUE(same(pty.now(), pty.cooked)) << sig;
  }
}

TEST(TtyTerminal, SuspendRestoresAndResumeSetsUpAndRepaints) {
  Pty pty;
  send(pty.master, plain_answer);
  pid_t pid = spawn(pty, [&] {
    TtyTerminal terminal(pty.slave, pty.slave, xterm);
    ScreenModel s;
    s.print_text("Still here", LineEnd::stay);
    terminal.present(s, false);
    ::raise(SIGTSTP);
    std::vector<Key> keys;
    while (keys.empty()) terminal.read_keys(Terminal::Clock::time_point::max(), keys);
    terminal.restore();
    ::_exit(keys[0] == Key::character('q') ? 0 : 1);
  });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::string before = read_until(pty.master, "\x1b[?1049l");
  EXPECT_NE(before.find(restore_sequence(terminal_changes(false))), std::string::npos);
  EXPECT_TRUE(same(pty.now(), pty.cooked)) << "the shell gets a sane terminal while stopped";

  ::kill(pid, SIGCONT);
  pty::VtScreen term(25, 80);
  std::string after = read_until(pty.master, "Still here");
  EXPECT_NE(after.find("\x1b[?1049h"), std::string::npos);
  term.feed(after);
  EXPECT_EQ(term.row(1).substr(0, 10), "Still here");
  EXPECT_EQ(pty.now().c_lflag & ICANON, 0u) << "raw again";
  send(pty.master, "q");
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same(pty.now(), pty.cooked));
}

}  // namespace
}  // namespace durvo
