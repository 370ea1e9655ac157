// Runs the built calculator on a pseudo-terminal and reads its screen back through a
// terminal emulator (libvterm), cell by cell with colours. Owns the child process, the
// pty pair and the emulator; knows nothing of the calculator's rules.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace durvo::e2e {

// One cell as the emulator shows it, colours in the PC text palette the program uses
// (reverse video already applied).
struct ScreenCell {
  char32_t ch = U' ';
  int fg = 7;
  int bg = 0;
};

class PtySession {
 public:
  using Millis = std::chrono::milliseconds;

  // Starts `program` on a new pty of `rows` x `cols`, as the leader of its own session with
  // the pty as its controlling terminal, with no shell in between.
  explicit PtySession(const std::string& program, int rows = 25, int cols = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view bytes);

  // Feeds the program's output into the emulator until `done()` holds (checked after every
  // read) or `timeout` has passed. Returns whether it held. Stops early when the program
  // has exited and its output is drained.
  bool wait_until(const std::function<bool()>& done, Millis timeout);

  // Waits for the program to end, draining its output; the exit status, 128 + the signal
  // number when a signal ended it, or nothing on timeout.
  std::optional<int> wait_exit(Millis timeout);

  // Rows and columns from 1.
  ScreenCell cell(int row, int col) const;
  std::string text(int row, int from, int to) const;  // UTF-8
  std::string row_text(int row) const { return text(row, 1, cols_); }
  int cursor_row() const;
  int cursor_col() const;
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }
  // The pty's settings before the program started, and now.
  const termios& settings_before() const { return before_; }
  termios settings_now() const;
  // The whole screen as text, for failure messages.
  std::string dump() const;

 private:
  bool read_some(Millis timeout);  // false when nothing arrived in `timeout`
  void reap();

  int rows_;
  int cols_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the settings can be read after the program ends
  pid_t pid_ = -1;
  std::optional<int> status_;
  termios before_{};
  std::string output_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

// Two termios records hold the same settings (flags, control characters, speeds).
bool same_settings(const termios& a, const termios& b);

}  // namespace durvo::e2e
