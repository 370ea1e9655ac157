// Reading the screen model back in tests: rows as text, colours of cells.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen_model.h"

namespace durvo::testing {

// Row `r` (1..25) as text, 80 characters (UTF-8 for the carriage-return glyph).
std::string row(const ScreenModel& screen, int r);
// Columns `from`..`to` of row `r`, inclusive, counted from 1.
std::string cols(const ScreenModel& screen, int r, int from, int to);
// Foreground and background of one cell.
int fg(const ScreenModel& screen, int r, int c);
int bg(const ScreenModel& screen, int r, int c);

// An 80-column row holding each text from its column on, blanks elsewhere: what a row of
// positioned texts looks like.
std::string layout(std::initializer_list<std::pair<int, std::string_view>> pieces);

}  // namespace durvo::testing
