// The floor of a frame: the fewest bytes this benchmark can find that take a terminal
// from one screen to another with the usual means (cursor moves, carriage return and line
// feed, colours set only where they change, and, where the terminal erases in the
// background set, clears, line and character erases). DURVO's frames are measured against
// it; it knows nothing of DURVO's renderer.
#pragma once

#include <string>
#include <vector>

#include "tests/support/vt_screen.h"

namespace durvo::floor {

// A cell as the terminal holds it: colours in the PC palette, -1 for the default one.
struct Cell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
};

// A screen as the terminal shows it, with the cursor and the colours set at the end.
struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<Cell> cells;
  int cursor_row = 1;
  int cursor_col = 1;
  int pen_fg = -1;
  int pen_bg = -1;
  const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
  }
};

Grid snapshot(const pty::VtScreen& screen);

struct FloorForm {
  bool bce = true;            // erases fill with the background set
  bool resync_after = false;  // a column move after each character beyond ASCII
  bool show_cursor = false;   // the frame ends with the cursor shown at its place
  bool synchronized = true;   // a change of more than one cell goes in synchronized output
};

// The bytes that make a terminal that shows `before` (nullptr: anything, a full repaint)
// show `after`, its cursor at after's cursor.
std::string floor_frame(const Grid* before, const Grid& after, const FloorForm& form);

// Empty when `got` shows what `want` holds (characters, backgrounds, the foregrounds of
// all but blanks); else the first difference.
std::string difference(const Grid& got, const Grid& want);

}  // namespace durvo::floor
