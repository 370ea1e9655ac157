// Turns a single-precision value into the text the calculator shows: the free form and the
// fixed-width pictures. Owns the digit and rounding rules; knows nothing of the screen.
#pragma once

#include <string>
#include <string_view>

namespace durvo {

// The decimal form of a value: sign, significant digits, and the power of ten of the last
// digit. 12.5 is {' ', "125", -1}; 1200 is {' ', "12", 2}; zero is {' ', "0", 0}.
struct DecimalDigits {
  char sign = ' ';     // ' ' for zero and positive values, '-' for negative ones
  std::string digits;  // 1 to 16 digits, no leading zero (but for zero), no trailing zeros
  int scale = 0;
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// A picture such as "###.###" or "##########,.##": positions before the point (commas
// count), grouping when a comma stands there, digits after the point. parse reads a run
// of "#" and ",", then "." and a run of "#"; it stops at anything else.
struct NumberPicture {
  int before = 0;  // P
  bool grouping = false;
  int after = 0;  // F
  int width() const { return before + 1 + after; }
  static NumberPicture parse(std::string_view picture);
};

// The exact value of a finite single to 16 significant digits, rounded to nearest (ties
// to even). Infinities and NaN give the digits of zero.
DecimalDigits to_decimal_digits(float value);
// `d` cut to k significant digits, halves rounded away from zero; k of 0 or less keeps no
// digit. A value that rounds to zero keeps its sign, so that a picture can show "-0.000".
DecimalDigits round_digits(const DecimalDigits& d, int k);
// The free form: sign position, at most seven significant digits, and a trailing blank,
// as " 12.5 ", " .125 ", " 1E+09 ", "-2.997924E+08 ".
std::string format_free(float value);
// The picture form, exactly picture.width() characters when the value fits, else "%" and
// the wider text. Infinities and NaN, which the calculator never makes, show as " Inf ",
// "-Inf " and " NaN " in the free form and "% Inf", "%-Inf" and "% NaN" in a picture.
std::string format_picture(float value, const NumberPicture& picture);

}  // namespace durvo
