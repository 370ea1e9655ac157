// The screen model's rules: writing with the fit rule, wrapping, scrolling the text window
// and drawing the soft-key line. Everything here works on plain data.
#include "console/screen_model.h"

#include <algorithm>

#include "console/utf8.h"

namespace durvo {

namespace {

constexpr char32_t unprintable = U'?';

// Reads one UTF-8 character at `text[i]`, advancing `i`. Anything that is not a
// well-formed printable character becomes '?': each ill-formed start, an unfinished
// character at the end, a control.
char32_t next_char(std::string_view text, std::size_t& i) {
  // The loop in decode ends only because each call moves `i` on, so the decoder's length has to be
  // at least 1 even for an ill-formed start.
  const Utf8Char c = decode_utf8(text.substr(i));
  i += c.length;
  if (c.status != Utf8Status::good) return unprintable;
  if (c.value == U'\t') return U' ';
  // The third range, 0x80 to 0x9F, holds the C1 controls, which are well-formed UTF-8 but have no
  // glyph.
  bool control = c.value < 0x20 || c.value == 0x7F || (c.value >= 0x80 && c.value < 0xA0);
  return control ? unprintable : c.value;
}

// The cells a text fills; a carriage return shows as `carriage_return`.
std::u32string decode(std::string_view text, char32_t carriage_return = unprintable) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Tested before next_char, which would turn it into '?' as a control. Looking at a single byte
    // is enough, since this value never occurs inside a multi-byte UTF-8 character.
    if (text[i] == '\r') {
      out += carriage_return;
      ++i;
    } else {
      out += next_char(text, i);
    }
  }
  return out;
}

}  // namespace

ScreenModel::ScreenModel() = default;

const Cell& ScreenModel::at(int row, int col) const {
  // Row by row from index 0: row 1, column 1 is cell 0 and row 25, column 80 is cell 1999. The
  // range is not checked, so callers clamp or test first.
  return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

Cell& ScreenModel::cell(int row, int col) {
  return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
}

Cell ScreenModel::blank() const {
  return {U' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
}

void ScreenModel::put_text_at(int row, int col, std::string_view text, int fg, int bg) {
  row = std::clamp(row, 1, text_rows);
  col = std::clamp(col, 1, cols);
  std::u32string chars = decode(text);
  for (std::size_t i = 0; i < chars.size() && col + static_cast<int>(i) <= cols; ++i) {
    cell(row, col + static_cast<int>(i)) = {chars[i], static_cast<std::uint8_t>(fg & 15),
                                            static_cast<std::uint8_t>(bg & 7)};
  }
  ++generation_;
}

bool ScreenModel::shows_text_from(int row, int col, std::string_view text) const {
  // Out of range is refused here, whereas put_text_at clamps: a text put at row 30 lands on row
  // 24, yet asking for row 30 gives false. Colours are not compared, and an empty text counts as
  // shown.
  if (row < 1 || row > text_rows || col < 1 || col > cols) return false;
  std::u32string chars = decode(text);
  for (std::size_t i = 0; i < chars.size() && col + static_cast<int>(i) <= cols; ++i) {
    if (at(row, col + static_cast<int>(i)).ch != chars[i]) return false;
  }
  return true;
}

void ScreenModel::clear_screen() {
  std::fill(cells_.begin(), cells_.begin() + text_rows * cols, blank());
  // Row 25 is redrawn because its numbers and gaps take the current colours, which may have
  // changed since it was last drawn.
  draw_soft_key_line();
  cursor_row_ = 1;
  cursor_col_ = 1;
  wrap_pending_ = false;
  ++generation_;
}

void ScreenModel::locate(int row, int col) {
  cursor_row_ = std::clamp(row, 1, text_rows);
  cursor_col_ = std::clamp(col, 1, cols);
  wrap_pending_ = false;
  ++generation_;
}

// Affects only cells written later, so no cell changes and the generation stays as it is.
void ScreenModel::set_colour(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 7;
}

void ScreenModel::print_text(std::string_view text, LineEnd end) {
  std::u32string chars = decode(text);
  // From column 71, 81 - 71 = 10 characters still fit and an eleventh ends the line first. With a
  // wrap pending the cursor column is still 80 but that cell is taken, so nothing is left.
  int left = wrap_pending_ ? 0 : cols + 1 - cursor_col_;
  bool at_line_start = cursor_col_ == 1 && !wrap_pending_;
  if (!at_line_start && chars.size() > static_cast<std::size_t>(left)) new_line();
  write_cells(chars, end);
}

void ScreenModel::write_text(std::string_view text, LineEnd end) {
  write_cells(decode(text), end);
}

void ScreenModel::write_cells(std::u32string_view text, LineEnd end) {
  for (char32_t c : text) put_char(c);
  if (end == LineEnd::newline) new_line();
}

void ScreenModel::put_char(char32_t ch) {
  // The wrap waits for the next character, so filling column 80 of row 24 does not scroll by
  // itself.
  if (wrap_pending_) new_line();
  Cell& c = cell(cursor_row_, cursor_col_);
  c = blank();
  c.ch = ch;
  if (cursor_col_ == cols) {
    wrap_pending_ = true;
  } else {
    ++cursor_col_;
  }
  ++generation_;
}

void ScreenModel::new_line() {
  if (cursor_row_ == text_rows) {
    scroll_up();
  } else {
    ++cursor_row_;
  }
  cursor_col_ = 1;
  wrap_pending_ = false;
  ++generation_;
}

void ScreenModel::erase_back() {
  // The cursor still stands on the character just written in column 80, so dropping the pending
  // wrap is the whole step back.
  if (wrap_pending_) {
    wrap_pending_ = false;
  } else if (cursor_col_ > 1) {
    --cursor_col_;
  } else if (cursor_row_ > 1) {
    --cursor_row_;
    cursor_col_ = cols;
  } else {
    return;
  }
  cell(cursor_row_, cursor_col_) = blank();
  ++generation_;
}

void ScreenModel::scroll_up() {
  auto window_end = cells_.begin() + text_rows * cols;
  // Source and destination overlap; a forward copy is right because the destination starts first.
  // Row 25 lies past `window_end` and never scrolls.
  std::copy(cells_.begin() + cols, window_end, cells_.begin());
  std::fill(window_end - cols, window_end, blank());
}

void ScreenModel::set_soft_key(int key, std::string_view text) {
  if (key < 1 || key > soft_keys) return;
  soft_key_texts_[static_cast<std::size_t>(key - 1)] = std::string(text.substr(0, soft_key_max));
  // The text is kept even while the line is off and appears when it is next shown.
  if (soft_key_line_on_) draw_soft_key_line();
  ++generation_;
}

const std::string& ScreenModel::soft_key(int key) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  if (key < 1 || key > soft_keys) return none;
  return soft_key_texts_[static_cast<std::size_t>(key - 1)];
}

void ScreenModel::show_soft_key_line(bool on) {
  soft_key_line_on_ = on;
  draw_soft_key_line();
  ++generation_;
}

// Ten cells of eight columns for F1..F10: the key number in the current colours, a label
// field (six columns, five for key 10) in black on white when the key has a text, and one
// blank. A carriage return in a label shows as an arrow.
void ScreenModel::draw_soft_key_line() {
  constexpr int line = rows;
  // Done before the test below, so switching the line off also wipes row 25.
  std::fill(cells_.begin() + text_rows * cols, cells_.end(), blank());
  if (!soft_key_line_on_) return;
  constexpr Cell reverse{U' ', 0, 7};
  for (int key = 1; key <= labelled_soft_keys; ++key) {
    int col = (key - 1) * soft_key_cell_width + 1;
    std::string number = std::to_string(key);
    for (char digit : number) cell(line, col++).ch = static_cast<char32_t>(digit);
    const std::string& text = soft_key(key);
    // Key 1 has 8 - 1 - 1 = 6 label columns. Key 10 starts at column 73, has its number in 73 and
    // 74, its label in 75 to 79 and the gap in 80.
    int width = soft_key_cell_width - 1 - static_cast<int>(number.size());
    std::u32string label = decode(text, carriage_return_glyph);
    for (int k = 0; k < width; ++k, ++col) {
      if (text.empty()) continue;
      Cell& c = cell(line, col);
      c = reverse;
      // A longer label is cut at the field's width; a shorter one leaves reversed blanks after it.
      if (static_cast<std::size_t>(k) < label.size()) c.ch = label[static_cast<std::size_t>(k)];
    }
  }
}

int ScreenModel::soft_key_at(int row, int col) const {
  if (row != rows || col < 1 || col > cols || !soft_key_line_on_) return 0;
  int key = (col - 1) / soft_key_cell_width + 1;
  // Column 8 divides evenly and is the gap after key 1; column 9 gives 8 / 8 + 1 = key 2.
  bool blank_after_field = col % soft_key_cell_width == 0;
  if (key > labelled_soft_keys || blank_after_field || soft_key(key).empty()) return 0;
  return key;
}

bool ScreenModel::shows_text_at(int row, int col, std::string_view text) const {
  if (row < 1 || row > rows || col < 1 || col > cols || text.empty()) return false;
  int length = static_cast<int>(text.size());
  // Tries each start whose span covers `col` and stays on the row: four letters at column 10 are
  // tried from columns 7 to 10. Bytes stand for cells here, which holds for ASCII only.
  for (int start = std::max(1, col - length + 1); start <= col && start + length - 1 <= cols;
       ++start) {
    bool shown = true;
    for (int k = 0; k < length && shown; ++k) {
      shown =
          at(row, start + k).ch == static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
    }
    if (shown) return true;
  }
  return false;
}

std::string ScreenModel::row_text(int row) const {
  std::string out;
  for (int col = 1; col <= cols; ++col) append_utf8(out, at(row, col).ch);
  return out;
}

}  // namespace durvo
