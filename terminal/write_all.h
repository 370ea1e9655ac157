// Writing all of a buffer to a file descriptor, for every write loop but the signal
// handler's (which may use only async-signal-safe calls and keeps its own).
#pragma once

#include <functional>
#include <string_view>

namespace durvo {

// Waits without limit while the output is full.
inline constexpr int wait_while_full = -1;

// Writes all of `bytes` to `fd`, writing again after a signal and, while a non-blocking
// `fd` is full, waiting up to `full_wait_ms` milliseconds each time (`wait_while_full`:
// without limit) for it to drain. Before each write, `go_on` (when given) may say to give
// up. Returns false when the output fails, hangs up or stays full past the wait, or when
// `go_on` gave up; what that means is the caller's: give up, or stop the run.
bool write_all(int fd, std::string_view bytes, int full_wait_ms,
               const std::function<bool()>& go_on = {});

}  // namespace durvo
