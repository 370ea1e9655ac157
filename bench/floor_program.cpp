// The floor programs of the floor benchmark: the least a program can do for each of the
// figures DURVO is measured by, built static so that starting costs no more than it must
// (and once more linked as DURVO is, as floor_program_dynamic, for what the loader costs).
//   floor_program write BYTES       writes BYTES at once, then waits for the end of input
//   floor_program echo N            raw mode; for every read, writes N bytes, then waits
//   floor_program discard           raw mode; reads and drops everything, answers DEL with "."
//   floor_program closing US BYTES  raw mode; after a key, writes BYTES, sleeps US, ends
// The raw modes say "R" once they are set up.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void write_all(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(1, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void raw_mode() {
  termios t{};
  ::tcgetattr(0, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(0, TCSANOW, &t);
  write_all("R", 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* mode = argv[1];
  char buffer[4096];
  if (std::strcmp(mode, "write") == 0 && argc == 3) {
    write_all(argv[2], std::strlen(argv[2]));
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
  }
  if (std::strcmp(mode, "echo") == 0 && argc == 3) {
    raw_mode();
    std::size_t n = std::strtoul(argv[2], nullptr, 10);
    if (n > sizeof buffer) n = sizeof buffer;
    std::memset(buffer, 'x', sizeof buffer);
    char in[64];
    for (;;) {
      pollfd p{0, POLLIN, 0};
      if (::ppoll(&p, 1, nullptr, nullptr) < 0) continue;
      if (::read(0, in, sizeof in) <= 0) return 0;
      write_all(buffer, n);
    }
  }
  if (std::strcmp(mode, "discard") == 0) {
    raw_mode();
    for (;;) {
      ssize_t n = ::read(0, buffer, sizeof buffer);
      if (n <= 0) return 0;
      if (std::memchr(buffer, 0x7f, static_cast<std::size_t>(n)) != nullptr) write_all(".", 1);
    }
  }
  if (std::strcmp(mode, "closing") == 0 && argc == 4) {
    raw_mode();
    if (::read(0, buffer, sizeof buffer) <= 0) return 0;
    write_all(argv[3], std::strlen(argv[3]));
    long us = std::strtol(argv[2], nullptr, 10);
    timespec t{us / 1000000, (us % 1000000) * 1000};
    ::nanosleep(&t, nullptr);
    return 0;
  }
  return 2;
}
