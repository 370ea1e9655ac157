// The single-precision range's three conversions: saturating, refusing and reading a
// decimal.
#include "console/numbers/single_range.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace durvo {

namespace {

constexpr double largest_single = std::numeric_limits<float>::max();

}  // namespace

float saturate_to_single(double value) {
  if (std::isnan(value)) return 0;
  if (value > largest_single) return std::numeric_limits<float>::max();
  if (value < -largest_single) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

bool store_single(double x, float& out) {
  if (!(std::fabs(x) < single_overflow)) return false;
  out = static_cast<float>(x);
  return true;
}

bool decimal_to_single(std::uint64_t mantissa, long long exponent, int digits, float& out) {
  long long places = digits + exponent;  // 10^(places-1) <= value < 10^places
  if (places > 39) return false;         // at least 1E+39
  if (places < -46) {                    // below 1E-46: nearer 0 than the least single
    out = 0;
    return true;
  }
  char buf[48] = {};
  char* end = std::to_chars(buf, buf + 20, mantissa).ptr;  // at most 18 digits
  *end = 'e';
  end = std::to_chars(end + 1, buf + sizeof buf, exponent).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  if (d >= single_overflow) return false;
  out = d > largest_single ? std::numeric_limits<float>::max() : static_cast<float>(d);
  return true;
}

}  // namespace durvo
