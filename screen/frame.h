// The fixed frame of the main screen: banner, key help and the keyboard-selection row.
#pragma once

#include <string_view>

#include "app/calc_state.h"
#include "console/console.h"
#include "console/screen_model.h"

namespace durvo {

// Where a status stands on the frame: the cells that row 1 leaves blank after the banner,
// to the end of the row (27).
inline constexpr int status_row = 1;
inline constexpr int status_col = 54;
inline constexpr int status_width = ScreenModel::cols + 1 - status_col;

// Draws `status` (when not empty) in the status cells right after the banner, blanks
// filling the rest of them; it leaves the cursor and the colours as they were.
void draw_status(Console& console, std::string_view status);

void draw_main_frame(const CalcState& state, Console& console, std::string_view status = {});

}  // namespace durvo
