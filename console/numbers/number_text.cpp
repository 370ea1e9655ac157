// The shortest decimal of a single that reads back both ways, from std::to_chars.
#include "console/numbers/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace durvo {

namespace {

bool same_single(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Does `text` read back to `value` as a float, and as a double rounded to a float?
bool reads_back(std::string_view text, float value) {
  const char* end = text.data() + text.size();
  float direct = 0;
  double wide = 0;
  auto a = std::from_chars(text.data(), end, direct);
  auto b = std::from_chars(text.data(), end, wide);
  return a.ec == std::errc{} && a.ptr == end && b.ec == std::errc{} && b.ptr == end &&
         same_single(direct, value) && same_single(static_cast<float>(wide), value);
}

// Significant digits of a number text: the digits of its mantissa without leading zeros.
int significant_digits(std::string_view text) {
  int count = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

}  // namespace

std::string number_text(float value) {
  if (!std::isfinite(value)) {
    throw std::domain_error("a figure to be written is not a finite number");
  }
  if (value == 0) return std::signbit(value) ? "-0.0" : "0";
  char buffer[64];
  auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, shortest.ptr);
  if (reads_back(text, value)) return text;
  // The shortest form rounds twice through a double: more digits, up to the nine that
  // always read back.
  for (int digits = significant_digits(text) + 1; digits <= 9; ++digits) {
    auto longer =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    text.assign(buffer, longer.ptr);
    if (reads_back(text, value)) return text;
  }
  throw std::logic_error("no decimal text reads back to the single " + text);
}

}  // namespace durvo
