// The user's lines file on the system: the default path and the reading; the checking is
// read_user_lines's.
#include "cli/lines_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/quote.h"

namespace durvo {

namespace {

struct FileText {
  std::string text;
  int error = 0;  // errno of the open or the read; EISDIR for a folder
  bool not_regular = false;
};

// At most `limit` bytes of the file. The open does not wait (a FIFO or a device named by
// mistake), and anything but a regular file is refused before a byte is read.
FileText read_at_most(const std::string& path, std::size_t limit) {
  FileText file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    file.error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    file.error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    file.not_regular = true;
  } else {
    char buffer[16384];
    while (file.text.size() < limit) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.error = errno;
        break;
      }
      if (n == 0) break;
      file.text.append(buffer, static_cast<std::size_t>(n));
    }
    if (file.text.size() > limit) file.text.resize(limit);
  }
  ::close(fd);
  return file;
}

}  // namespace

std::string default_lines_path(const char* xdg_config_home, const char* home) {
  if (xdg_config_home && xdg_config_home[0] == '/')
    return std::string(xdg_config_home) + "/durvo/lines.tsv";
  if (home && home[0] != '\0') return std::string(home) + "/.config/durvo/lines.tsv";
  return {};
}

UserLines load_lines_file(const LinesFileChoice& choice, const std::string& default_path) {
  using Kind = LinesFileChoice::Kind;
  if (choice.kind == Kind::none || (choice.kind == Kind::default_file && default_path.empty()))
    return {};
  const std::string& path = choice.kind == Kind::named ? choice.path : default_path;
  // One byte past the limit, so that the reader sees a file too large.
  const FileText file = read_at_most(path, user_lines_max_bytes + 1);
  const bool missing = file.error == ENOENT || file.error == ENOTDIR;
  if (missing && choice.kind == Kind::default_file) return {};
  UserLines failed;
  if (file.not_regular) {
    failed.error = shown_file_name(path) + ": cannot be read: not a regular file";
  } else if (file.error == EISDIR) {
    failed.error = shown_file_name(path) + ": cannot be read: it is a folder";
  } else if (file.error != 0) {
    failed.error = shown_file_name(path) + ": cannot be read: " + std::strerror(file.error);
  }
  if (!failed.error.empty()) return failed;
  return read_user_lines(file.text, path);
}

}  // namespace durvo
