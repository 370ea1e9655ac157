// The standard streams of the modes for scripts, and the entry point's line writer.
#include "program/streams.h"

#include <unistd.h>

#include <cerrno>

#include "terminal/write_all.h"

namespace durvo {

void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::size_t FdInput::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw StreamFailed{"standard input", errno};
  }
}

void FdOutput::write(std::string_view text) {
  if (write_all(fd_, text, wait_while_full)) return;
  if (errno == EPIPE) throw OutputClosed{};
  throw StreamFailed{name_, errno};
}

}  // namespace durvo
