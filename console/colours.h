// The sixteen colours of the text palette by name, numbered as the palette numbers them
// (0 black, 1 blue, ..., 15 white; 8 to 15 the bright forms). The renderer maps them to the
// terminal's colours; callers name them here instead of writing palette numbers.
#pragma once

namespace durvo::colour {

inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;

}  // namespace durvo::colour
