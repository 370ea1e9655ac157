// The number syntax: decimal numbers with exponent and type mark, and "&H" / "&O" whole
// numbers, read to the nearest single. Pure; never throws.
#include "console/numbers/number_syntax.h"

#include <algorithm>
#include <cstdint>

#include "console/numbers/single_range.h"

namespace durvo {

namespace {

constexpr long long max_exponent = 32767;
constexpr int max_significant = 18;

// A decimal number also ignores the carriage return, wherever it stands in it.
bool is_decimal_blank(char c) {
  return is_number_blank(c) || c == '\r';
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The type mark after a whole number: "!" and "#" change nothing, "%" wants a 16-bit and
// "&" a 32-bit whole number. Moves `i` past a mark; false when the mark does not fit.
bool take_type_mark(std::string_view text, std::size_t& i, bool whole, long long value) {
  if (i >= text.size()) return true;
  switch (text[i]) {
    case '!':
    case '#':
      ++i;
      return true;
    case '%':
      ++i;
      return whole && value >= -32768 && value <= 32767;
    case '&':
      ++i;
      return whole && value >= -2147483648LL && value <= 2147483647LL;
    default:
      return true;
  }
}

ScanResult scan_decimal(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  auto peek = [&]() -> char {
    while (i < n && is_decimal_blank(text[i])) ++i;
    return i < n ? text[i] : '\0';
  };

  bool negative = false;
  char c = peek();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
  }

  std::uint64_t mantissa = 0;
  int significant = 0;
  long long shift = 0;  // power of ten by which the kept digits are scaled
  bool point = false;
  bool any_digit = false;
  for (;;) {
    c = peek();
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (significant == 0 && c == '0') {
        if (point) --shift;
      } else if (significant < max_significant) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        if (point) --shift;
      } else if (!point) {
        ++shift;  // a digit beyond the first 18 counts as 0 but still places the point
      }
      ++i;
    } else if (c == '.' && !point) {
      point = true;
      ++i;
    } else if (c == '.' && !any_digit) {
      ++i;  // a second point before any digit is part of a number that has no digit
      break;
    } else {
      break;
    }
  }

  bool exponent_written = false;
  long long exponent = 0;
  c = peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    exponent_written = true;
    ++i;
    bool exponent_negative = false;
    c = peek();
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
    }
    while ((c = peek()) >= '0' && c <= '9') {
      exponent = std::min(exponent * 10 + (c - '0'), max_exponent);
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }

  ScanResult r;
  float magnitude = 0;
  bool fits =
      mantissa == 0 || decimal_to_single(mantissa, exponent + shift, significant, magnitude);

  // The written whole number, for the type marks; beyond 18 digits it is out of every range.
  bool whole = !point && !exponent_written && shift == 0;
  long long written =
      negative ? -static_cast<long long>(mantissa) : static_cast<long long>(mantissa);
  peek();
  bool mark_fits = take_type_mark(text, i, whole, written);
  peek();
  r.terminator = i;

  if (!fits) {
    r.status = ScanStatus::overflow;
  } else if (!mark_fits) {
    r.status = ScanStatus::type_mismatch;
  } else if (magnitude != 0) {
    r.value = negative ? -magnitude : magnitude;
  }
  return r;
}

// "&H" hexadecimal, "&O" or a plain "&" octal, from the "&" at `i`. No blanks inside.
ScanResult scan_radix(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  ++i;
  int base = 8;
  if (i < n && (text[i] == 'H' || text[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < n && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  bool beyond_32_bits = false;
  for (int d; i < n && (d = digit_value(text[i])) < base; ++i) {
    digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (digits > 0xFFFFFFFFu) {
      beyond_32_bits = true;
      digits = 0xFFFFFFFFu;  // keeps the loop free of wrap-around; the value is refused
    }
  }
  long long value = static_cast<long long>(digits);
  if (!negative && value >= 32768 && value <= 65535) value -= 65536;
  if (negative) value = -value;

  ScanResult r;
  bool mark_fits = take_type_mark(text, i, true, value);
  while (i < n && is_number_blank(text[i])) ++i;
  r.terminator = i;
  if (beyond_32_bits) {
    r.status = ScanStatus::overflow;
  } else if (!mark_fits) {
    r.status = ScanStatus::type_mismatch;
  } else {
    r.value = static_cast<float>(value);
  }
  return r;
}

}  // namespace

ScanResult scan_number(std::string_view text, std::size_t pos) {
  std::size_t i = pos < text.size() ? pos : text.size();
  while (i < text.size() && is_number_blank(text[i])) ++i;
  if (i < text.size() && text[i] == '&') return scan_radix(text, i);
  return scan_decimal(text, i);
}

std::string_view message_of(ScanStatus status) {
  switch (status) {
    case ScanStatus::good:
      return "";
    case ScanStatus::overflow:
      return "Overflow";
    case ScanStatus::type_mismatch:
      return "Type mismatch";
  }
  return "";
}

}  // namespace durvo
