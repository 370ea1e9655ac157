// Which rows of the 80 x 25 screen a window of fewer rows shows: the rule that leaves out
// the rows holding least, blank rows first. Pure: the screen model in, a list of rows out.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen_model.h"

namespace durvo {

// The row of the keyboard selection, where the command line is typed: always shown, as are
// the soft keys' row (the last) and the cursor's.
inline constexpr int command_line_row = 23;

struct RowFit {
  // The screen's rows shown, top to bottom: `rows[0]` on the window's first row. `count` is
  // the window's rows, at most 25; 0 when the window has fewer rows than must be shown.
  std::array<std::uint8_t, ScreenModel::rows> rows{};
  int count = 0;
  // The fewest window rows this screen fits in by leaving out blank rows only.
  int rows_needed = ScreenModel::rows;
};

// Whether every cell of `row` is a blank on black: a row that shows nothing.
bool blank_row(const ScreenModel& screen, int row);

// The rows a window of `window_rows` rows shows. With 25 rows or more, every row in order.
// With fewer, 25 - `window_rows` rows are left out, never the command line's row, the soft
// keys' row or the cursor's row: those holding fewest cells (a cell holds something unless
// it is a blank on black, so blank rows go first), and among rows that hold as many, the
// lowest on the screen first. The rest keep their order.
RowFit fit_rows(const ScreenModel& screen, int window_rows);

}  // namespace durvo
