// The number syntax: reads the text of one number to the nearest single. Owns the syntax
// and its statuses; knows nothing of prompts or the screen.
#pragma once

#include <cstddef>
#include <string_view>

namespace durvo {

enum class ScanStatus {
  good,
  overflow,       // the magnitude rounds beyond the largest single: "Overflow"
  type_mismatch,  // a "%" or "&" type mark on a number outside its rule: "Type mismatch"
};

// `value` is the number read when `status` is good, and 0 otherwise.
struct ScanResult {
  float value = 0;
  std::size_t terminator = 0;  // the first non-blank after the number and its type mark
  ScanStatus status = ScanStatus::good;
};

// Blanks between items and around a number: space, tab and line feed.
constexpr bool is_number_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Reads one number from `pos`: blanks, sign, digits, point, E or D exponent and type mark,
// or an "&H" / "&O" / "&" whole number. Pure; never throws. Hexadecimal or octal digits
// worth more than 32 bits give "Overflow"; a magnitude below the least normal single
// gives the nearest subnormal single (0 below about 7E-46).
ScanResult scan_number(std::string_view text, std::size_t pos = 0);

// The message the calculator shows for a status ("Overflow", ...); empty for good.
std::string_view message_of(ScanStatus status);

}  // namespace durvo
