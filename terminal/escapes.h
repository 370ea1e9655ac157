// The control sequences that both the renderer and the tty backend send, each defined once:
// the CSI introducer, the attribute reset, the clear, the cursor's visibility, synchronized
// output.
#pragma once

#include <string_view>

namespace durvo::escape {

inline constexpr std::string_view csi = "\x1b[";
inline constexpr std::string_view attributes_off = "\x1b[0m";
// The attributes off, the cursor home and the screen cleared.
inline constexpr std::string_view reset_and_clear = "\x1b[0m\x1b[H\x1b[2J";
inline constexpr std::string_view cursor_hide = "\x1b[?25l";
inline constexpr std::string_view cursor_show = "\x1b[?25h";
// Synchronized output: the terminal shows what lies between the two at once.
inline constexpr std::string_view sync_begin = "\x1b[?2026h";
inline constexpr std::string_view sync_end = "\x1b[?2026l";

}  // namespace durvo::escape
