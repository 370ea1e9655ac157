#include "tests/e2e/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "console/utf8.h"

extern char** environ;

namespace durvo::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The emulator numbers the eight base colours the ANSI way (red = 1, blue = 4); the
// program's palette has red and blue the other way round.
int pc_colour(int ansi) {
  return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

int colour_of(const VTermColor& c, int default_value) {
  if ((c.type & VTERM_COLOR_DEFAULT_FG) || (c.type & VTERM_COLOR_DEFAULT_BG)) return default_value;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) return pc_colour(c.indexed.idx);
  return -1;  // a colour outside the sixteen: the test shows it as a mismatch
}

// Answers to the program's queries (device attributes and the like) go back to it.
void write_back(const char* s, size_t len, void* user) {
  int fd = *static_cast<int*>(user);
  while (len > 0) {
    ssize_t n = ::write(fd, s, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s += n;
    len -= static_cast<size_t>(n);
  }
}

}  // namespace

PtySession::PtySession(const std::string& program, int rows, int cols) : rows_(rows), cols_(cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  tcgetattr(slave_, &before_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // Everything the child needs is made before the fork: after it only exec-safe calls.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view v(*e);
    if (v.starts_with("TERM=") || v.starts_with("TMUX") || v.starts_with("LC_ALL=")) continue;
    env_text.emplace_back(v);
  }
  env_text.emplace_back("TERM=xterm-256color");
  env_text.emplace_back("LC_ALL=C.UTF-8");
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::close(master_);
    // A new session whose controlling terminal is the pty, on stdin, stdout and stderr:
    // the program is the foreground job there.
    if (login_tty(slave_) != 0) _exit(126);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }

  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, write_back, &master_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (vt_ != nullptr) vterm_free(vt_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::send(std::string_view bytes) {
  write_back(bytes.data(), bytes.size(), &master_);
}

bool PtySession::read_some(Millis timeout) {
  pollfd p{master_, POLLIN, 0};
  int ready = poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  char buf[4096];
  bool any = false;
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output_.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    any = true;
  }
  vterm_screen_flush_damage(screen_);
  return any;
}

void PtySession::reap() {
  if (status_ || pid_ <= 0) return;
  int st = 0;
  if (waitpid(pid_, &st, WNOHANG) == pid_) {
    if (WIFEXITED(st)) status_ = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) status_ = 128 + WTERMSIG(st);
  }
}

bool PtySession::wait_until(const std::function<bool()>& done, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left <= Millis{0}) return false;
    // While the program runs, wake at least every 50 ms to notice that it has ended.
    bool got = read_some(std::min(left, Millis{50}));
    if (!got) {
      reap();
      if (status_) {
        while (read_some(Millis{0})) {
        }
        return done();
      }
    }
  }
}

std::optional<int> PtySession::wait_exit(Millis timeout) {
  wait_until([this] { return status_.has_value(); }, timeout);
  if (status_) {
    while (read_some(Millis{0})) {
    }
  }
  return status_;
}

ScreenCell PtySession::cell(int row, int col) const {
  VTermScreenCell c{};
  VTermPos pos{row - 1, col - 1};
  vterm_screen_get_cell(screen_, pos, &c);
  ScreenCell out;
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = colour_of(c.fg, 7);
  out.bg = colour_of(c.bg, 0);
  if (c.attrs.reverse) std::swap(out.fg, out.bg);
  return out;
}

std::string PtySession::text(int row, int from, int to) const {
  std::string out;
  for (int c = from; c <= to; ++c) append_utf8(out, cell(row, c).ch);
  return out;
}

int PtySession::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtySession::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

termios PtySession::settings_now() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

std::string PtySession::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r < 10) out += ' ';
    out += std::to_string(r) + "|";
    out += row_text(r);
    out += "|\n";
  }
  return out;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace durvo::e2e
