// The PC palette's SGR colours, the characters every terminal draws one column wide, and
// the frame: only the changed cells, the cheapest cursor moves, synchronized output.
#include "terminal/renderer.h"

#include <algorithm>

#include "console/utf8.h"
#include "terminal/escapes.h"

namespace durvo {

namespace {

constexpr int screen_rows = ScreenModel::rows;
constexpr int screen_cols = ScreenModel::cols;

// The PC palette orders the colour bits blue, green, red; SGR orders them red, green,
// blue. 8-15 are the bright forms. Bright backgrounds do not occur in the model (it holds
// 0..7) but are mapped to the bright SGR backgrounds all the same.
struct SgrColour {
  int fg;
  int bg;
};
constexpr SgrColour colour_table[16] = {
    {30, 40},   // 0 black
    {34, 44},   // 1 blue
    {32, 42},   // 2 green
    {36, 46},   // 3 cyan
    {31, 41},   // 4 red
    {35, 45},   // 5 magenta
    {33, 43},   // 6 brown
    {37, 47},   // 7 light grey
    {90, 100},  // 8 dark grey
    {94, 104},  // 9 light blue
    {92, 102},  // 10 light green
    {96, 106},  // 11 light cyan
    {91, 101},  // 12 light red
    {95, 105},  // 13 light magenta
    {93, 103},  // 14 yellow
    {97, 107},  // 15 bright white
};

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

// Characters every terminal draws one column wide: Latin, Greek, Cyrillic, punctuation,
// currency, letter-like symbols, arrows, mathematical operators, box drawing and blocks.
// Anything else (combining marks, wide East Asian characters, emoji) would shift the rest
// of the row, so it is shown as '?'.
bool single_width(char32_t c) {
  struct Range {
    char32_t lo, hi;
  };
  static constexpr Range ranges[] = {
      {0x00a0, 0x02ff}, {0x0370, 0x052f}, {0x1e00, 0x1fff}, {0x2010, 0x2027}, {0x2030, 0x205e},
      {0x20a0, 0x20c0}, {0x2100, 0x214f}, {0x2190, 0x21ff}, {0x2200, 0x22ff}, {0x2500, 0x259f},
  };
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.lo && c <= r.hi; });
}

bool plain_ascii(char32_t c) {
  return c >= 0x20 && c < 0x7f;
}

// A blank shows only its background, so its foreground need not match.
bool looks_same(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.ch == U' ' || a.fg == b.fg);
}

}  // namespace

int sgr_foreground(int pc_colour) {
  return colour_table[pc_colour & 15].fg;
}
int sgr_background(int pc_colour) {
  return colour_table[pc_colour & 15].bg;
}

void Renderer::invalidate() {
  valid_ = false;
  notice_ = false;
}

const Cell& Renderer::shown(int row, int col) const {
  return shown_[static_cast<std::size_t>((row - 1) * screen_cols + (col - 1))];
}

void Renderer::set_colours(std::string& out, int fg, int bg, bool fg_matters) {
  int f = sgr_foreground(fg), b = sgr_background(bg);
  bool fg_changes = f != sgr_fg_ && (fg_matters || sgr_fg_ < 0);
  bool bg_changes = b != sgr_bg_;
  if (!fg_changes && !bg_changes) return;
  out += escape::csi;
  if (fg_changes) append_number(out, f);
  if (fg_changes && bg_changes) out += ';';
  if (bg_changes) append_number(out, b);
  out += 'm';
  if (fg_changes) sgr_fg_ = f;
  sgr_bg_ = b;
}

void Renderer::put_cell(std::string& out, const Cell& cell) {
  char32_t c = cell.ch;
  set_colours(out, cell.fg, cell.bg, c != U' ');
  if (plain_ascii(c)) {
    out += static_cast<char>(c);
  } else if (c < 0xa0) {
    out += ' ';  // a control character in a cell shows as a blank
  } else if (!utf8_) {
    out += c == ScreenModel::carriage_return_glyph ? '<' : '?';
  } else if (single_width(c)) {
    append_utf8(out, c);
  } else {
    out += '?';
  }
  // Past column 80 the terminal's cursor waits to wrap; after a character beyond ASCII a
  // terminal may count its width differently. Either way the next cell is placed afresh.
  if (col_ != 0 && col_ < screen_cols && plain_ascii(c)) {
    ++col_;
  } else {
    row_ = col_ = 0;
  }
}

// Moves the terminal's cursor to (row, col) by the shortest means at hand. Cells skipped
// over on the same row are unchanged, so rewriting them is a way of moving too.
void Renderer::move_to(std::string& out, int row, int col, const ScreenModel& screen) {
  if (row == row_ && col == col_) return;
  std::string cup(escape::csi);
  if (row != 1 || col != 1) append_number(cup, row);
  if (col != 1) {
    cup += ';';
    append_number(cup, col);
  }
  cup += 'H';

  std::string best = cup;
  if (row_ != 0 && row == row_ && col > col_) {
    int gap = col - col_;
    std::string forward(escape::csi);
    if (gap > 1) append_number(forward, gap);
    forward += 'C';
    if (forward.size() < best.size()) best = forward;
    if (gap < static_cast<int>(best.size())) {
      bool same_colours = true;
      std::string text;
      for (int c = col_; c < col && same_colours; ++c) {
        const Cell& cell = screen.at(row, c);
        same_colours = (cell.ch == U' ' || sgr_foreground(cell.fg) == sgr_fg_) &&
                       sgr_background(cell.bg) == sgr_bg_ && plain_ascii(cell.ch);
        text += static_cast<char>(cell.ch);
      }
      if (same_colours) best = text;
    }
  } else if (row_ != 0 && col == 1 && (row == row_ || row == row_ + 1)) {
    best.assign(1, '\r');
    if (row == row_ + 1) best += '\n';
  }
  out += best;
  row_ = row;
  col_ = col;
}

void Renderer::show_notice(std::string& out, TerminalSize size) {
  out += escape::reset_and_clear;
  out += "DURVO needs 80x25,\r\nthis is ";
  append_number(out, size.cols);
  out += 'x';
  append_number(out, size.rows);
  out += '.';
  sgr_fg_ = sgr_bg_ = -1;
  row_ = col_ = 0;
}

std::string Renderer::render(const ScreenModel& screen, bool cursor_visible, TerminalSize size,
                             bool bell) {
  std::string out;
  int changed = 0;  // cells written
  if (size != size_) {
    size_ = size;
    invalidate();  // terminals redraw, reflow or clear on a resize: start again
  }
  bool fits = size.rows >= screen_rows && size.cols >= screen_cols;
  bool show_cursor = cursor_visible && fits;
  if (!show_cursor && cursor_on_ != 0) {
    out += escape::cursor_hide;
    cursor_on_ = 0;
  }

  if (!fits) {
    if (!notice_) show_notice(out, size);
    notice_ = true;
    valid_ = false;
  } else {
    bool full = !valid_;
    if (full) {
      out += escape::reset_and_clear;
      sgr_fg_ = sgr_bg_ = -1;
      row_ = col_ = 1;
    }
    for (int r = 1; r <= screen_rows; ++r) {
      for (int c = 1; c <= screen_cols; ++c) {
        const Cell& want = screen.at(r, c);
        Cell& have = shown_[static_cast<std::size_t>((r - 1) * screen_cols + (c - 1))];
        if (!full && looks_same(want, have)) continue;
        ++changed;
        move_to(out, r, c, screen);
        put_cell(out, want);
        have = want;
      }
    }
    valid_ = true;
    if (show_cursor) {
      int row = std::clamp(screen.cursor_row(), 1, screen_rows);
      int col = std::clamp(screen.cursor_col(), 1, screen_cols);
      move_to(out, row, col, screen);
      if (cursor_on_ != 1) {
        out += escape::cursor_show;
        cursor_on_ = 1;
      }
    }
  }
  if (bell) out += '\a';
  if (out.empty()) return out;
  // One cell (the echo of a typed key) cannot be seen half drawn: it goes out bare.
  if (changed <= 1 && valid_ && !notice_) return out;
  std::string frame;
  frame.reserve(out.size() + escape::sync_begin.size() + escape::sync_end.size());
  frame += escape::sync_begin;
  frame += out;
  frame += escape::sync_end;
  return frame;
}

}  // namespace durvo
