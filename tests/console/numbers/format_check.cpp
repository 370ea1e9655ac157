// One value through the formatter and the big-integer reference, its first difference
// named.
#include "tests/console/numbers/format_check.h"

#include <bit>
#include <cstdio>

#include "console/numbers/number_format.h"
#include "tests/console/numbers/format_reference.h"

namespace durvo::reference {

namespace {

// The same picture in two forms: parsed goes to the formatter under test, while before, grouping
// and after go to the reference. They are written by hand, so a new row must state them correctly
// or it reports false differences.
struct Picture {
  const char* text;
  NumberPicture parsed;
  int before;
  bool grouping;
  int after;
};

// The comma counts as a position before the point: ten # and a comma make 11, three and a comma
// make 4.
const Picture pictures[] = {
    {"###.###", NumberPicture::parse("###.###"), 3, false, 3},
    {"##########,.##", NumberPicture::parse("##########,.##"), 11, true, 2},
    {"###,.###", NumberPicture::parse("###,.###"), 4, true, 3},
    {"###.##", NumberPicture::parse("###.##"), 3, false, 2},
    {"###.#", NumberPicture::parse("###.#"), 3, false, 1},
};

// The bit pattern identifies the single exactly, even a NaN; the brackets make leading and
// trailing blanks visible.
std::string describe(float value, const std::string& what, const std::string& got,
                     const std::string& want) {
  char bits[16];
  std::snprintf(bits, sizeof bits, "%08X", std::bit_cast<unsigned>(value));
  return std::string("bits ") + bits + " " + what + ": got [" + got + "] want [" + want + "]";
}

std::string as_text(const DecimalDigits& d) {
  return std::string(1, d.sign) + d.digits + "e" + std::to_string(d.scale);
}

}  // namespace

// Returns an empty string when all agree. Digits are compared before the layouts built on them, so
// a wrong digit is reported as such.
std::string first_difference(float value) {
  // NaN fails the first test; infinity fails the second, since infinity minus itself is NaN.
  const bool finite = value == value && value - value == 0;
  Sixteen s;
  if (finite) {
    s = sixteen_digits(value);
    DecimalDigits want{s.negative ? '-' : ' ', "0", 0};
    // Zero keeps the preset "0" with scale 0; in the loop below it would never end, as 0 % 10 is
    // always 0.
    if (s.digits != 0) {
      std::uint64_t d = s.digits;
      int scale = s.scale;
      // Strips trailing zeros without changing the value: 1500000000000000 with scale -15 becomes
      // 15 with scale -1.
      while (d % 10 == 0) {
        d /= 10;
        ++scale;
      }
      want.digits = std::to_string(d);
      want.scale = scale;
    }
    DecimalDigits got = to_decimal_digits(value);
    if (!(got == want)) return describe(value, "digits", as_text(got), as_text(want));
  }
  std::string got = format_free(value);
  // For NaN and infinities s was never filled, so the reference overloads taking the float are
  // used instead.
  std::string want = finite ? free_form(s) : free_form(value);
  if (got != want) return describe(value, "free form", got, want);
  for (const Picture& p : pictures) {
    got = format_picture(value, p.parsed);
    want = finite ? picture(s, p.before, p.grouping, p.after)
                  : picture(value, p.before, p.grouping, p.after);
    if (got != want) return describe(value, p.text, got, want);
  }
  return {};
}

}  // namespace durvo::reference
