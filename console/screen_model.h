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
  static constexpr int labelled_soft_keys = 10;                 // F1..F10 have cells on row 25
  static constexpr int soft_key_cell_width = 8;                 // number, label field, one blank

  ScreenModel();

  // Rows and columns count from 1.
  const Cell& at(int row, int col) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  // True after a character went into column 80: the cursor shows there, and the next
  // character goes to column 1 of the next row. A newline then moves down one row only.
  bool wrap_pending() const { return wrap_pending_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  // The console operations on the model.
  void clear_screen();
  // Rows outside 1..24 and columns outside 1..80 are taken as the nearest in range.
  void locate(int row, int col);
  // Foreground 0..15, background 0..7 (higher bits are dropped).
  void set_colour(int fg, int bg);
  // The fit rule first: when the cursor is not in column 1 and the text is longer than the
  // columns left on the row, the line is ended before the text. Then as write_text.
  void print_text(std::string_view text, LineEnd end);
  // Writes at the cursor without the fit rule, wrapping past column 80 and scrolling rows
  // 1..24 when moving down from row 24. The text is UTF-8; a tab shows as one blank, other
  // control characters and malformed bytes as '?'.
  void write_text(std::string_view text, LineEnd end);
  void put_char(char32_t ch);  // one character at the cursor, advancing, wrapping, scrolling
  void new_line();             // cursor to column 1 of the next row, scrolling at row 24
  // Blanks the cell before the cursor and moves the cursor there, back across a wrapped
  // row if need be: the Backspace of a line input. Does nothing at row 1, column 1.
  void erase_back();
  // Writes `text` into row `row` (1..24) from column `col`, cut at column 80, in `fg` on
  // `bg`, leaving the cursor, the current colours and the wrap state as they were: for a
  // field kept up to date on its own while the program works elsewhere on the screen.
  void put_text_at(int row, int col, std::string_view text, int fg, int bg);
  // Whether row `row` from column `col` on shows `text` (a text put_text_at would write).
  bool shows_text_from(int row, int col, std::string_view text) const;
  void set_soft_key(int key, std::string_view text);  // key 1..12; cut to 15 characters
  const std::string& soft_key(int key) const;
  void show_soft_key_line(bool on);
  bool soft_key_line_on() const { return soft_key_line_on_; }

  // What a cell shows, for a mouse click. The soft key (1..10) whose number or label
  // field the cell at `row`, `col` shows; 0 for any other cell, and while the soft-key
  // line is off or the key has no text (its label field is blank then).
  int soft_key_at(int row, int col) const;
  // Whether `text` (ASCII) stands on `row` in cells that include column `col`.
  bool shows_text_at(int row, int col, std::string_view text) const;

  // Row as text (UTF-8), for tests and diagnostics.
  std::string row_text(int row) const;

  // Grows with every change to the cells or the cursor; the renderer may use it to skip
  // unchanged frames.
  unsigned long long generation() const { return generation_; }

 private:
  void draw_soft_key_line();
  void scroll_up();
  void write_cells(std::u32string_view text, LineEnd end);
  Cell& cell(int row, int col);
  Cell blank() const;

  std::array<Cell, rows * cols> cells_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool wrap_pending_ = false;
  int fg_ = 7;
  int bg_ = 0;
  std::array<std::string, soft_keys> soft_key_texts_{};
  bool soft_key_line_on_ = false;
  unsigned long long generation_ = 0;
};

}  // namespace durvo
