// The stop signals' handler: it writes one byte to a non-blocking pipe and sets a flag,
// both async-signal-safe, and keeps errno.
#include "terminal/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace durvo {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM};

int pipe_read = -1;
int pipe_write = -1;
volatile sig_atomic_t came_flag = 0;
struct sigaction previous[sizeof stop_signals / sizeof stop_signals[0]];

extern "C" void on_stop(int) {
  const int saved_errno = errno;
  came_flag = 1;
  const char byte = 1;
  const ssize_t n = ::write(pipe_write, &byte, 1);
  (void)n;  // a full pipe is already readable
  errno = saved_errno;
}

}  // namespace

StopSignals::StopSignals() {
  if (pipe_read >= 0) throw std::logic_error("the stop signals are already taken");
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  pipe_read = fds[0];
  pipe_write = fds[1];
  came_flag = 0;
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    ::sigaction(stop_signals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) ::sigaction(stop_signals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    ::sigaction(stop_signals[i], &previous[i], nullptr);
  }
  ::close(pipe_read);
  ::close(pipe_write);
  pipe_read = pipe_write = -1;
}

int StopSignals::fd() const {
  return pipe_read;
}

bool StopSignals::came() const {
  return came_flag != 0;
}

}  // namespace durvo
