// The cell-by-cell comparison of the emulator's screen with the screen model.
#include "tests/support/shows_model.h"

#include <cstdio>

namespace durvo::pty {

namespace {

std::string describe(char32_t ch, int fg, int bg) {
  char text[48];
  std::snprintf(text, sizeof text, "U+%04X in %d on %d", static_cast<unsigned>(ch), fg, bg);
  return text;
}

}  // namespace

std::string model_difference(const VtScreen& screen, const ScreenModel& model,
                             const ShowsModel& how) {
  std::string first;
  int wrong = 0;
  const int shown_rows = how.rows.empty() ? ScreenModel::rows : static_cast<int>(how.rows.size());
  auto model_row = [&how](int r) {
    return how.rows.empty() ? r : how.rows[static_cast<std::size_t>(r - 1)];
  };
  int cursor_row = model.cursor_row();
  for (int r = 1; r <= shown_rows; ++r)
    if (model_row(r) == model.cursor_row()) cursor_row = r;
  for (int r = 1; r <= shown_rows; ++r) {
    for (int c = 1; c <= ScreenModel::cols; ++c) {
      const Cell& want = model.at(model_row(r), c);
      const char32_t expected = how.shown_as ? how.shown_as(want.ch) : want.ch;
      const char32_t shown = screen.ch(r, c);
      // The foreground of a blank cannot be seen, and the terminal need not send it. The
      // colours as the terminal holds them, and as they look (reverse video left on, say).
      const ScreenCell seen = screen.cell(r, c);
      const bool fg_differs =
          expected != U' ' && (screen.fg(r, c) != want.fg || seen.fg != want.fg);
      const bool bg_differs = screen.bg(r, c) != want.bg || seen.bg != want.bg;
      if (shown == expected && !fg_differs && !bg_differs) continue;
      if (++wrong == 1) {
        first = "row " + std::to_string(r) +
                (how.rows.empty() ? "" : " (the model's " + std::to_string(model_row(r)) + ")") +
                " column " + std::to_string(c) + ": shows " +
                describe(shown, screen.fg(r, c), screen.bg(r, c)) + ", model " +
                describe(want.ch, want.fg, want.bg);
      }
    }
  }
  if (wrong > 1) first += " (" + std::to_string(wrong) + " cells differ)";
  if (wrong == 0 && how.cursor &&
      (screen.cursor_row() != cursor_row || screen.cursor_col() != model.cursor_col())) {
    return "cursor at " + std::to_string(screen.cursor_row()) + "," +
           std::to_string(screen.cursor_col()) + ", model " + std::to_string(cursor_row) + "," +
           std::to_string(model.cursor_col());
  }
  return first;
}

}  // namespace durvo::pty
