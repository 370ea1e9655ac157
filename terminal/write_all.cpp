// The write loop shared by the tty backend and the pty test harness.
#include "terminal/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace durvo {

bool write_all(int fd, std::string_view bytes, int full_wait_ms,
               const std::function<bool()>& go_on) {
  while (!bytes.empty()) {
    if (go_on && !go_on()) return false;
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking output that is full: wait until it drains rather than spin.
      pollfd p{fd, POLLOUT, 0};
      int r = ::poll(&p, 1, full_wait_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r > 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) continue;
    }
    return false;
  }
  return true;
}

}  // namespace durvo
