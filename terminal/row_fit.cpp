// The rule for a window of fewer than 25 rows: leave out the rows holding least, blank
// rows first, the lowest first among equals; keep the command line, soft keys and cursor.
#include "terminal/row_fit.h"

#include <algorithm>

namespace durvo {

namespace {

constexpr int screen_rows = ScreenModel::rows;

// How many cells of `row` show something: any character but a blank, or a blank not on
// black.
int cells_held(const ScreenModel& screen, int row) {
  int held = 0;
  for (int c = 1; c <= ScreenModel::cols; ++c) {
    const Cell& cell = screen.at(row, c);
    if (cell.ch != U' ' || cell.bg != 0) ++held;
  }
  return held;
}

}  // namespace

bool blank_row(const ScreenModel& screen, int row) {
  return cells_held(screen, row) == 0;
}

RowFit fit_rows(const ScreenModel& screen, int window_rows) {
  RowFit fit;
  const int cursor_row = std::clamp(screen.cursor_row(), 1, screen_rows);
  auto kept = [cursor_row](int row) {
    return row == command_line_row || row == screen_rows || row == cursor_row;
  };
  // The rows that may be left out, with what each holds.
  struct Spare {
    int held;
    int row;
  };
  std::array<Spare, screen_rows> spare{};
  int spares = 0, blanks = 0, must_show = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    if (kept(r)) {
      ++must_show;
      continue;
    }
    int held = cells_held(screen, r);
    if (held == 0) ++blanks;
    spare[static_cast<std::size_t>(spares++)] = {held, r};
  }
  fit.rows_needed = screen_rows - blanks;
  if (window_rows < must_show) return fit;

  std::array<bool, screen_rows + 1> left_out{};
  const int leave = std::max(0, screen_rows - window_rows);
  auto first = spare.begin(), last = spare.begin() + spares;
  std::sort(first, last, [](const Spare& a, const Spare& b) {
    return a.held != b.held ? a.held < b.held : a.row > b.row;
  });
  for (int i = 0; i < leave; ++i)
    left_out[static_cast<std::size_t>(spare[static_cast<std::size_t>(i)].row)] = true;
  for (int r = 1; r <= screen_rows; ++r)
    if (!left_out[static_cast<std::size_t>(r)])
      fit.rows[static_cast<std::size_t>(fit.count++)] = static_cast<std::uint8_t>(r);
  return fit;
}

}  // namespace durvo
