// The big-integer reference: the exact decimal expansion of a single, then the free form
// and the pictures by rounding whole numbers and laying out strings.
#include "tests/console/numbers/format_reference.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace durvo::reference {

namespace {

constexpr std::uint32_t limb_base = 1000000000;  // nine decimal digits per limb

// A non-negative whole number in base 10^9, least significant limb first.
struct Big {
  std::array<std::uint32_t, 16> limb{};
  std::size_t size = 1;

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      std::uint64_t t = std::uint64_t{limb[i]} * factor + carry;
      limb[i] = static_cast<std::uint32_t>(t % limb_base);
      carry = t / limb_base;
    }
    while (carry != 0) {
      limb[size++] = static_cast<std::uint32_t>(carry % limb_base);
      carry /= limb_base;
    }
  }
};

// 2^k for k = 0..104 and 5^k for k = 0..149: a single is its mantissa times 2^k, or its
// mantissa times 5^k divided by 10^k.
struct Powers {
  std::array<Big, 105> two;
  std::array<Big, 150> five;
  Powers() {
    Big b;
    b.limb[0] = 1;
    for (auto& p : two) {
      p = b;
      b.multiply(2);
    }
    b = Big{};
    b.limb[0] = 1;
    for (auto& p : five) {
      p = b;
      b.multiply(5);
    }
  }
};

const Powers& powers() {
  static const Powers p;
  return p;
}

std::uint64_t pow10(int k) {
  std::uint64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

std::string exponent_text(int e) {
  std::string t = e < 0 ? "-" : "+";
  int a = e < 0 ? -e : e;
  if (a < 10) t += '0';
  t += std::to_string(a);
  return t;
}

// B digits before the point, the sign in the remaining place, then the exponent.
std::string exponent_layout(const Sixteen& s, int before, int after) {
  int b = before - 1;
  int keep = b + after;
  int drop = 16 - keep;
  std::uint64_t r = (s.digits + 5 * pow10(drop - 1)) / pow10(drop);
  int e = s.scale + drop + after;
  if (r == pow10(keep)) {
    r /= 10;
    ++e;
  }
  std::string d = std::to_string(r);
  std::string text(1, '%');
  text.append(1, s.negative ? '-' : ' ').append(d, 0, static_cast<std::size_t>(b));
  text.append(1, '.').append(d, static_cast<std::size_t>(b));
  return text.append(1, 'E').append(exponent_text(e));
}

}  // namespace

Expansion expand(float value) {
  Expansion x;
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  x.negative = (bits >> 31) != 0;
  std::uint32_t field = (bits >> 23) & 0xFF;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int exponent = -149;  // subnormals: mantissa * 2^-149
  if (field != 0) {
    mantissa |= 0x800000;
    exponent = static_cast<int>(field) - 150;
  }
  if (mantissa == 0) {
    x.negative = false;
    x.digits.assign(1, '0');
    return x;
  }
  Big b = exponent >= 0 ? powers().two[static_cast<std::size_t>(exponent)]
                        : powers().five[static_cast<std::size_t>(-exponent)];
  b.multiply(mantissa);
  x.scale = exponent >= 0 ? 0 : exponent;
  char text[9 * 16];
  std::size_t length = 0;
  for (std::size_t i = b.size; i-- > 0;) {
    std::uint32_t limb = b.limb[i];
    for (std::size_t k = 9; k-- > 0; limb /= 10)
      text[length + k] = static_cast<char>('0' + limb % 10);
    length += 9;
  }
  std::size_t first = 0;
  while (text[first] == '0') ++first;
  x.digits.assign(text + first, length - first);
  return x;
}

Sixteen sixteen_digits(float value) {
  Expansion x = expand(value);
  Sixteen s;
  s.negative = x.negative;
  if (x.digits == "0") return s;
  int length = static_cast<int>(x.digits.size());
  std::uint64_t d = 0;
  for (int i = 0; i < 16; ++i)
    d = d * 10 + (i < length ? std::uint64_t(x.digits[std::size_t(i)] - '0') : 0);
  s.scale = x.scale + (length - 16);
  if (length > 16) {
    char next = x.digits[16];
    bool rest = x.digits.find_first_not_of('0', 17) != std::string::npos;
    if (next > '5' || (next == '5' && (rest || d % 2 == 1))) ++d;  // nearest, ties to even
    if (d == pow10(16)) {
      d /= 10;
      ++s.scale;
    }
  }
  s.digits = d;
  return s;
}

std::string free_form(float value) {
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  return free_form(sixteen_digits(value));
}

std::string picture(float value, int before, bool grouping, int after) {
  if (std::isnan(value)) return "% NaN";
  if (std::isinf(value)) return value < 0 ? "%-Inf" : "% Inf";
  return picture(sixteen_digits(value), before, grouping, after);
}

std::string free_form(const Sixteen& s) {
  std::string sign = s.negative ? "-" : " ";
  if (s.digits == 0) return " 0 ";
  // Seven significant digits, half up on the sixteen: q * 10^e7 with 10^6 <= q < 10^7.
  std::uint64_t q = (s.digits + 500000000) / 1000000000;
  int e7 = s.scale + 9;
  if (q == 10000000) {
    q /= 10;
    ++e7;
  }
  int point = e7 + 6;  // the value is q / 10^6 * 10^point
  int zeros = 0;
  while (q % 10 == 0 && zeros < 6) {
    q /= 10;
    ++zeros;
  }
  int last = e7 + zeros;  // power of ten of the last significant digit
  std::string digits = std::to_string(q);
  if (point <= 6 && last >= -7) {
    // Plainly: whole part and fraction of the value held to seven decimals.
    std::uint64_t fixed = last + 7 >= 0 ? q * pow10(last + 7) : q / pow10(-(last + 7));
    std::uint64_t whole = fixed / 10000000;
    std::string fraction = std::to_string(fixed % 10000000 + 10000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = whole != 0 || fraction.empty() ? std::to_string(whole) : "";
    if (!fraction.empty()) text.append(1, '.').append(fraction);
    return sign.append(text).append(1, ' ');
  }
  std::string text = sign;
  text.append(1, digits[0]);
  if (digits.size() > 1) text.append(1, '.').append(digits, 1);
  return text.append(1, 'E').append(exponent_text(point)).append(1, ' ');
}

std::string picture(const Sixteen& s, int before, bool grouping, int after) {
  const std::size_t width = static_cast<std::size_t>(before + 1 + after);
  const std::size_t places = static_cast<std::size_t>(after);

  // The magnitude in units of the last decimal place shown, as a digit string.
  std::string units;
  int dropped = -(s.scale + after);
  if (s.digits == 0 || dropped > 16) {
    units.assign(1, '0');
  } else if (dropped <= 0) {
    units = std::to_string(s.digits);
    units.append(static_cast<std::size_t>(-dropped), '0');
  } else {
    units = std::to_string((s.digits + 5 * pow10(dropped - 1)) / pow10(dropped));
  }
  if (units.size() < places + 1) units.insert(0, places + 1 - units.size(), '0');
  const bool far_too_wide = units.size() - places > static_cast<std::size_t>(before + 4);
  if (far_too_wide) return exponent_layout(s, before, after);
  std::string whole;
  std::size_t whole_digits = units.size() - places;
  for (std::size_t i = 0; i < whole_digits; ++i) {
    if (grouping && i > 0 && (whole_digits - i) % 3 == 0) whole += ',';
    whole += units[i];
  }
  std::string fraction = units.substr(whole_digits);
  std::string body;
  if (s.negative) body.append(1, '-');
  body.append(whole).append(1, '.').append(fraction);
  if (body.size() <= width) return std::string(width - body.size(), ' ').append(body);
  if (whole == "0" && body.size() == width + 1) return body.erase(body.size() - places - 2, 1);
  if (body.size() - width <= 4) return std::string(1, '%').append(body);
  return exponent_layout(s, before, after);
}

}  // namespace durvo::reference
