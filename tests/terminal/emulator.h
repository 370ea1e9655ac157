// A terminal emulator in memory (libvterm) for the renderer's tests: bytes in, cells,
// colours, cursor and bells out, with the colours given back as PC palette numbers.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace durvo::testing {

class Emulator {
 public:
  Emulator(int rows, int cols);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes);

  // Rows and columns from 1. Colours as PC palette numbers; -1 for the default colour.
  char32_t ch(int row, int col) const;
  int fg(int row, int col) const;
  int bg(int row, int col) const;
  std::string row_text(int row) const;  // UTF-8
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }

 private:
  int rows_, cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
  int bells_ = 0;
  friend struct EmulatorCallbacks;
};

}  // namespace durvo::testing
