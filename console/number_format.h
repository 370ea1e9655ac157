// Turns a single-precision value into the text the calculator shows: the free form and the
// fixed-width pictures. Owns the digit and rounding rules; knows nothing of the screen
// beyond the two print operations at the bottom.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace durvo {

class Console;

// The decimal form of a value: sign, significant digits, and the power of ten of the last
// digit. 12.5 is {' ', "125", -1}; 1200 is {' ', "12", 2}; zero is {' ', "0", 0}.
struct DecimalDigits {
  char sign = ' ';     // ' ' for zero and positive values, '-' for negative ones
  std::string digits;  // 1 to 16 digits, no leading zero (but for zero), no trailing zeros
  int scale = 0;
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// A picture such as "###.###" or "##########,.##": positions before the point (commas
// count), grouping when a comma stands there, digits after the point.
struct NumberPicture {
  int before = 0;  // P
  bool grouping = false;
  int after = 0;   // F
  int width() const { return before + 1 + after; }
  static NumberPicture parse(std::string_view picture);
};

DecimalDigits to_decimal_digits(float value);
DecimalDigits round_digits(const DecimalDigits& d, int k);
std::string format_free(float value);
std::string format_picture(float value, const NumberPicture& picture);

void print_number(Console& console, float value, LineEnd end);
void print_picture(Console& console, float value, const NumberPicture& picture, LineEnd end);

}  // namespace durvo
