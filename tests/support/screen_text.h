// Reading the screen model back in tests: rows as text, colours of cells.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace durvo::testing {

// Row `r` (1..25) as text, 80 characters (UTF-8 for the carriage-return glyph).
std::string row(const ScreenModel& screen, int r);
// Columns `from`..`to` of row `r`, inclusive, counted from 1.
std::string cols(const ScreenModel& screen, int r, int from, int to);
// Foreground and background of one cell.
int fg(const ScreenModel& screen, int r, int c);
int bg(const ScreenModel& screen, int r, int c);

}  // namespace durvo::testing
