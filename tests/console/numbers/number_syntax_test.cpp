// The number syntax: what a text is worth, where the number ends, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/numbers/number_syntax.h"

namespace durvo {
namespace {

struct ScanCase {
  std::string text;
  float value;
  std::size_t terminator;
  ScanStatus status = ScanStatus::good;
};

void expect_scans(std::initializer_list<ScanCase> cases) {
  for (const auto& c : cases) {
    ScanResult r = scan_number(c.text);
    EXPECT_EQ(r.status, c.status) << '"' << c.text << '"';
    EXPECT_EQ(r.terminator, c.terminator) << '"' << c.text << '"';
    if (c.status == ScanStatus::good) {
      EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
      EXPECT_EQ(std::signbit(r.value), std::signbit(c.value)) << '"' << c.text << '"';
    }
  }
}

TEST(ScanNumber, DecimalSyntax) {
  expect_scans({
      {"14.2", 14.2f, 4},   {"", 0, 0},         {"   ", 0, 3},         {"-", 0, 1},
      {"+", 0, 1},          {".", 0, 1},        {".5", 0.5f, 2},       {"-.5", -0.5f, 3},
      {"+7", 7, 2},         {"1 000", 1000, 5}, {"- 2 . 5", -2.5f, 7}, {"\t12\t", 12, 4},
      {"1\r2", 12, 3},  // a carriage return is a blank inside a decimal number
      {"1,000", 1, 1},      {"5,", 5, 1},       {"12abc", 12, 2},      {"12 abc", 12, 3},
      {"12.5.3", 12.5f, 4},  // a second point after a digit ends the number
      {"..", 0, 2},          // a second point before any digit belongs to it
      {"..5", 0, 2},        {"+-5", 0, 1},      {"007", 7, 3},         {"0.000125", 0.000125f, 8},
  });
}

TEST(ScanNumber, Exponents) {
  expect_scans({
      {"1e3", 1000, 3},
      {"1E3", 1000, 3},
      {"2.5D-3", static_cast<float>(0.0025), 6},
      {"2.5d+3", 2500, 6},
      {"12E", 12, 3},
      {"12e+", 12, 4},
      {"12 E 2", 1200, 6},
      {"E5", 0, 2},
      {"-E5", 0, 3},
      {"1E-50", 0, 5},
      {"-1E-50", 0, 6},  // never a negative zero
      {"1E39", 0, 4, ScanStatus::overflow},
      {"-1E39", 0, 5, ScanStatus::overflow},
      {"1e99999", 0, 7, ScanStatus::overflow},  // counts as 32767
      {"1e-99999", 0, 8},
      {"0e99999", 0, 7},
  });
}

TEST(ScanNumber, CappedExponentCancelsAgainstLeadingZeros) {
  // 10^-32771 written out, times 10^32767: neither factor exists as a double.
  std::string text = "." + std::string(32770, '0') + "1e32767";
  ScanResult r = scan_number(text);
  EXPECT_EQ(r.status, ScanStatus::good);
  EXPECT_EQ(r.value, 1e-4f);
  EXPECT_EQ(r.terminator, text.size());
}

TEST(ScanNumber, RangeEdgesOfASingle) {
  const float largest = std::numeric_limits<float>::max();
  expect_scans({
      {"3.4028235E38", largest, 12},
      // Half-way between the largest single and 2^128 is 3.40282356779733...E38.
      {"3.40282356E38", largest, 13},
      {"3.4028236E38", 0, 12, ScanStatus::overflow},
      {"1.17549435E-38", std::numeric_limits<float>::min(), 14},
      {"1E-40", static_cast<float>(1e-40), 5},  // subnormal
      {"1.4E-45", std::numeric_limits<float>::denorm_min(), 7},
      {"8E-46", std::numeric_limits<float>::denorm_min(), 5},
      {"7E-46", 0, 5},
  });
}

TEST(ScanNumber, RoundsToTheNearestDoubleThenToTheNearestSingle) {
  // 1 + 2^-24 + 2^-53 lies a hair above the half-way point between the singles 1 and
  // 1 + 2^-23. Straight to a single it would round up; through the nearest double
  // (1 + 2^-24, a tie) it rounds to even, that is to 1.
  expect_scans({
      {"1.00000005960464478", 1.0f, 19},
      {"1.0000000596046448", 1.0f, 18},
      {"1.00000005960464489", 1.0f + 0x1p-23f, 19},
  });
}

TEST(ScanNumber, OnlyTheFirstEighteenDigitsCount) {
  // The boundary between rounding down and up lies at 1.000000059604644886412927...;
  // cut to 18 digits the text lies below it, in full above it.
  expect_scans({
      {"1.0000000596046448865", 1.0f, 21},
      {"1.00000005960464488|", 1.0f, 19},
      // Later digits count as zeros but still place the point.
      {"1234567890123456789012", static_cast<float>(1.23456789012345678e21), 22},
      {"123456789012345678999.5", static_cast<float>(1.23456789012345678e20), 23},
  });
}

TEST(ScanNumber, TypeMarks) {
  expect_scans({
      {"12!", 12, 3},
      {"12#", 12, 3},
      {"12 %", 12, 4},
      {"12%", 12, 3},
      {"-32768%", -32768, 7},
      {"32767%", 32767, 6},
      {"32768%", 0, 6, ScanStatus::type_mismatch},
      {"12.5%", 0, 5, ScanStatus::type_mismatch},
      {"12.%", 0, 4, ScanStatus::type_mismatch},
      {"1E2%", 0, 4, ScanStatus::type_mismatch},
      {"2147483647&", 2147483648.0f, 11},
      {"-2147483648&", -2147483648.0f, 12},
      {"2147483648&", 0, 11, ScanStatus::type_mismatch},
      {"1.5&", 0, 4, ScanStatus::type_mismatch},
      {"99999999999999999999&", 0, 21, ScanStatus::type_mismatch},
      {"12!!", 12, 3},
      {"1E39!", 0, 5, ScanStatus::overflow},
      {"12&H5", 12, 3},
  });
}

TEST(ScanNumber, HexadecimalAndOctal) {
  expect_scans({
      {"&H1F", 31, 4},
      {"&h1f", 31, 4},
      {"&HFFFF", -1, 6},
      {"&H8000", -32768, 6},
      {"&H7FFF", 32767, 6},
      {"&H10000", 65536, 7},
      {"&H-8000", -32768, 7},
      {"&H-FFFF", -65535, 7},
      {"&H+FFFF", -1, 7},
      {"&HFFFFFFFF", 4294967296.0f, 10},
      {"&H00000000FFFF", -1, 14},  // leading zeros add no bits
      {"&H100000000", 0, 11, ScanStatus::overflow},
      {"&17", 15, 3},
      {"&O17", 15, 4},
      {"&o-17", -15, 5},
      {"&18", 1, 2},
      {"&", 0, 1},
      {"&H", 0, 2},
      {"&H-", 0, 3},
      {"&HG", 0, 2},
      {"&H 1F", 0, 3},  // no blanks inside
      {"  &H1F  ", 31, 8},
      {"&HFFFF%", -1, 7},
      {"&H10000%", 0, 8, ScanStatus::type_mismatch},
      {"&HFFFFFFFF&", 0, 11, ScanStatus::type_mismatch},
      {"&H7FFFFFFF&", 2147483648.0f, 11},
  });
}

TEST(ScanNumber, StartsAtTheGivenPosition) {
  ScanResult r = scan_number("ab 12 ,x", 2);
  EXPECT_EQ(r.value, 12);
  EXPECT_EQ(r.terminator, 6u);
  r = scan_number("12", 7);  // beyond the end: nothing to read
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.terminator, 2u);
}

}  // namespace
}  // namespace durvo
