// Fuzzes the number syntax: any text, any start position. Checks where the number ends,
// what a refused number is worth, and that plain decimals agree with the library parser.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/numbers/number_syntax.h"

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

void check(bool ok) {
  if (!ok) std::abort();
}

// Digits with at most one point and at most 17 digits: the library parser's nearest double,
// rounded to single, is what the calculator must make of it.
bool plain_decimal(std::string_view s) {
  int digits = 0;
  int points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && digits <= 17 && points <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t pos = data[0] % (text.size() + 2);  // sometimes beyond the end
  durvo::ScanResult r = durvo::scan_number(text, pos);

  check(r.terminator >= std::min(pos, text.size()) && r.terminator <= text.size());
  check(r.terminator == text.size() || !is_blank(text[r.terminator]));
  check(std::isfinite(r.value) && !(r.value == 0 && std::signbit(r.value)));
  if (r.status != durvo::ScanStatus::good) check(r.value == 0);

  // A comma can never continue a number.
  if (r.terminator == text.size() && pos <= text.size()) {
    durvo::ScanResult c = durvo::scan_number(text + ",", pos);
    check(c.status == r.status && c.terminator == text.size());
    check(c.value == r.value || (std::isnan(c.value) && std::isnan(r.value)));
  }

  std::string_view rest = std::string_view(text).substr(std::min(pos, text.size()));
  if (plain_decimal(rest)) {
    double d = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), d);
    if (ec == std::errc{} && end == rest.data() + rest.size()) {
      check(r.status == durvo::ScanStatus::good && r.terminator == text.size());
      check(r.value == static_cast<float>(d));
    }
  }
  return 0;
}
