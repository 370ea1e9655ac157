// A second, deliberately plain way to the free form and the pictures, for checking the
// formatter: the exact decimal expansion of the single from big-integer arithmetic, then
// rounding and layout with whole numbers and strings. Shares no code with the formatter.
#pragma once

#include <cstdint>
#include <string>

namespace durvo::reference {

// The value rounded to 16 significant digits: `digits` is 0 for zero, otherwise from
// 10^15 to 10^16 - 1, and the magnitude is digits * 10^scale.
struct Sixteen {
  bool negative = false;
  std::uint64_t digits = 0;
  int scale = 0;
};

// Every decimal digit of the exact magnitude of a finite single, most significant first,
// and the power of ten of the last one.
struct Expansion {
  bool negative = false;
  std::string digits;  // no leading zeros; "0" for zero
  int scale = 0;
};

Expansion expand(float value);
Sixteen sixteen_digits(float value);

std::string free_form(float value);
std::string picture(float value, int before, bool grouping, int after);
// The same from the sixteen digits of a finite value.
std::string free_form(const Sixteen& s);
std::string picture(const Sixteen& s, int before, bool grouping, int after);

}  // namespace durvo::reference
