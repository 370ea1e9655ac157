// The 80 x 25 text screen as plain data: cells, cursor, current colours, soft keys and the
// soft-key line, with the writing, wrapping and scrolling rules of the console. Knows
// nothing of terminals; the renderer turns it into bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace durvo {

enum class LineEnd { newline, stay };

struct Cell {
  char32_t ch = U' ';
  std::uint8_t fg = 7;  // PC text palette 0..15
  std::uint8_t bg = 0;  // PC text palette 0..7
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;
  static constexpr int text_rows = 24;  // rows 1..24 are the text window, 25 the soft keys
  static constexpr int soft_keys = 12;
  static constexpr std::size_t soft_key_max = 15;
  static constexpr char32_t carriage_return_glyph = U'\u2190';  // shown for CR in a label

  ScreenModel();

  // Rows and columns count from 1.
  const Cell& at(int row, int col) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  int border() const { return border_; }

  // The console operations on the model.
  void clear_screen();
  void locate(int row, int col);
  void set_colour(int fg, int bg, int border);
  // Fit rule first (see write_text), then write, then the line end.
  void print_text(std::string_view text, LineEnd end);
  // Writes without the fit rule: characters at the cursor, wrapping past column 80 and
  // scrolling rows 1..24 when moving down from row 24.
  void write_text(std::string_view text, LineEnd end);
  void put_char(char32_t ch);  // one character at the cursor, advancing, wrapping, scrolling
  void new_line();             // cursor to column 1 of the next row, scrolling at row 24
  void set_soft_key(int key, std::string_view text);  // key 1..12; cut to 15 characters
  const std::string& soft_key(int key) const;
  void show_soft_key_line(bool on);
  bool soft_key_line_on() const { return soft_key_line_on_; }

  // Row as text (UTF-8), for tests and diagnostics.
  std::string row_text(int row) const;

  // Counts every change to the cells; the renderer may use it to skip unchanged frames.
  unsigned long long generation() const { return generation_; }

 private:
  void draw_soft_key_line();
  void scroll_up();
  Cell& cell(int row, int col);

  std::array<Cell, rows * cols> cells_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
  std::array<std::string, soft_keys> soft_key_texts_{};
  bool soft_key_line_on_ = false;
  unsigned long long generation_ = 0;
};

}  // namespace durvo
