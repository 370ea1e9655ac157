// Golden tables for the free form and the pictures, and the digit and rounding rules they
// rest on.
#include "console/numbers/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace durvo {
namespace {

struct FreeCase {
  float value;
  const char* text;
};

TEST(FormatFree, GoldenTable) {
  const FreeCase cases[] = {
      {299792458.0f, " 2.997924E+08 "},
      {12.5f, " 12.5 "},
      {-12.5f, "-12.5 "},
      {0.125f, " .125 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1000000.0f, " 1000000 "},
      {1000000000.0f, " 1E+09 "},
      {1e12f, " 1E+12 "},
      {0.001f, " .001 "},
      {0.000001f, " .000001 "},
      {1e-9f, " 1E-09 "},
      {-1e-9f, "-1E-09 "},
      {0.66f, " .66 "},
      {0.6951f, " .6951 "},
      {3700.0f, " 3700 "},
      {53.5f, " 53.5 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {-2.0f / 3.0f, "-.6666667 "},
      {9999999.0f, " 9999999 "},
      {10000000.0f, " 1E+07 "},
      {1234567.5f, " 1234568 "},
      {16777216.0f, " 1.677722E+07 "},
      {0.1234567f, " .1234567 "},
      {0.01234567f, " 1.234567E-02 "},
      {0.0000001f, " .0000001 "},
      {0.00000015f, " 1.5E-07 "},
      {0.405f, " .405 "},
      {100.0f, " 100 "},
      {1200.0f, " 1200 "},
      {12345678.0f, " 1.234568E+07 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {-std::numeric_limits<float>::max(), "-3.402823E+38 "},
      {std::numeric_limits<float>::min(), " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const auto& c : cases) EXPECT_EQ(format_free(c.value), c.text) << c.value;
}

// The words keep the sign place and the closing blank of the numbers, so text printed after them
// lines up the same way.
TEST(FormatFree, NonFiniteValuesShowAsWords) {
  EXPECT_EQ(format_free(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(format_free(-std::numeric_limits<float>::infinity()), "-Inf ");
  EXPECT_EQ(format_free(std::numeric_limits<float>::quiet_NaN()), " NaN ");
}

// The value is digits times 10^scale, with trailing zeros moved into the scale: 1200 is 12 and 2,
// 12.5 is 125 and -1. The largest single has 39 digits, so cutting it to 16 leaves a scale of 23.
TEST(DecimalDigits, ExactValueToSixteenDigits) {
  struct Case {
    float value;
    DecimalDigits digits;
  };
  const Case cases[] = {
      {12.5f, {' ', "125", -1}},
      {1200.0f, {' ', "12", 2}},
      {0.0f, {' ', "0", 0}},
      {-0.0f, {' ', "0", 0}},
      {-12.5f, {'-', "125", -1}},
      {299792458.0f, {' ', "299792448", 0}},
      // 0.001 is held as 0.001000000047497451305389404296875.
      {0.001f, {' ', "1000000047497451", -18}},
      // The exact value 1.0000152587890625 lies half-way: the tie goes to the even digit.
      {1.0f + 0x1p-16f, {' ', "1000015258789062", -15}},
      {1.0f + 3 * 0x1p-16f, {' ', "1000045776367188", -15}},
      // 340282346638528859811704183484516925440
      {std::numeric_limits<float>::max(), {' ', "3402823466385289", 23}},
      {std::numeric_limits<float>::denorm_min(), {' ', "1401298464324817", -60}},
  };
  for (const auto& c : cases) EXPECT_EQ(to_decimal_digits(c.value), c.digits) << c.value;
}

// Keeps the first k digits and strips the zeros this leaves. Ties here go away from zero, unlike
// the ties to even in the sixteen-digit step above, so the two must not share a rounding rule.
// 1.999 to three digits carries to 2.00 and comes out as 2 with scale 0.
TEST(RoundDigits, HalvesAwayFromZeroWithCarries) {
  struct Case {
    DecimalDigits in;
    // Digits to keep, counted from the first. Zero is allowed: it is what 0.05 needs at one
    // decimal, where the only digit is dropped but can still round the place above it up.
    int k;
    DecimalDigits out;
  };
  const Case cases[] = {
      {{' ', "125", -1}, 3, {' ', "125", -1}}, {{' ', "125", -1}, 2, {' ', "13", 0}},
      {{'-', "125", -1}, 2, {'-', "13", 0}},   {{' ', "124", -1}, 2, {' ', "12", 0}},
      {{' ', "1203", 0}, 3, {' ', "12", 2}},  // the kept zero is removed
      {{' ', "1999", -3}, 3, {' ', "2", 0}},  // carry through two nines
      {{' ', "9996", 0}, 3, {' ', "1", 4}},   // every kept digit carries
      {{' ', "25", -2}, 1, {' ', "3", -1}},   // 0.25 -> 0.3
      {{'-', "25", -2}, 1, {'-', "3", -1}},   // -0.25 -> -0.3
      {{' ', "5", -4}, 0, {' ', "1", -3}},    // k = 0: one place above the dropped digit
      {{' ', "95", -4}, 0, {' ', "1", -2}},    {{' ', "4", -4}, 0, {' ', "0", 0}},
      {{'-', "4", -4}, 0, {'-', "0", 0}},  // rounds to zero, keeps its sign
      {{' ', "0", 0}, 0, {' ', "0", 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_digits(c.in, c.k), c.out) << c.in.digits << " e" << c.in.scale << " k=" << c.k;
  }
}

// The comma turns grouping on and is also a place of its own: ten signs and a comma give 11 before
// the point, and with the point and two decimals a width of 14.
TEST(NumberPicture, ParsesThePicturesInUse) {
  struct Case {
    const char* text;
    int before;
    bool grouping;
    int after;
    int width;
  };
  const Case cases[] = {
      {"###.###", 3, false, 3, 7}, {"##########,.##", 11, true, 2, 14}, {"###,.###", 4, true, 3, 8},
      {"###.##", 3, false, 2, 6},  {"###.#", 3, false, 1, 5},
  };
  for (const auto& c : cases) {
    NumberPicture p = NumberPicture::parse(c.text);
    EXPECT_EQ(p.before, c.before) << c.text;
    EXPECT_EQ(p.grouping, c.grouping) << c.text;
    EXPECT_EQ(p.after, c.after) << c.text;
    EXPECT_EQ(p.width(), c.width) << c.text;
  }
}

struct PictureCase {
  const char* picture;
  float value;
  const char* text;
};

// Takes a half-open range, so tables of different lengths can share the one loop.
void expect_pictures(const PictureCase* begin, const PictureCase* end) {
  for (const auto* c = begin; c != end; ++c) {
    EXPECT_EQ(format_picture(c->value, NumberPicture::parse(c->picture)), c->text)
        << c->picture << " " << c->value;
  }
}

// Fitting text is padded on the left to the picture's width, and a minus uses up one of the places
// before the point, so -12.5 just fills ###.###. Commas use places too: 99999999.99f is held as
// 100000000 and its text takes all 14. Decimals come from the held value, hence .75 for
// 1234567.8f.
TEST(FormatPicture, FittingValues) {
  const PictureCase cases[] = {
      {"###.###", 0.0f, "  0.000"},
      {"###.###", -0.0f, "  0.000"},
      {"###.###", 0.125f, "  0.125"},
      {"###.###", 12.5f, " 12.500"},
      {"###.###", -0.125f, " -0.125"},
      {"###.###", -12.5f, "-12.500"},
      {"###.###", 999.999f, "999.999"},
      {"##########,.##", 12.5f, "         12.50"},
      {"##########,.##", 1234.5f, "      1,234.50"},
      {"##########,.##", 1234567.8f, "  1,234,567.75"},
      {"##########,.##", 99999999.99f, "100,000,000.00"},
      {"##########,.##", -1234.5f, "     -1,234.50"},
      {"##########,.##", 123.0f, "        123.00"},
      {"##########,.##", 123456.0f, "    123,456.00"},
      {"###,.###", 1.0f, "   1.000"},
      {"###,.###", 999.999f, " 999.999"},
      {"###,.###", 0.0625f, "   0.063"},
      {"###.##", 22.225f, " 22.23"},
      {"###.##", 0.125f, "  0.13"},
      {"###.#", 16.5f, " 16.5"},
      {"###.#", -99.0f, "-99.0"},
  };
  expect_pictures(std::begin(cases), std::end(cases));
}

// A negative value that rounds to zero keeps its minus, while negative zero itself shows none.
// Halves go away from zero, so 0.25 gives 0.3.
TEST(FormatPicture, RoundingBoundaries) {
  const PictureCase cases[] = {
      {"###.###", 0.0004f, "  0.000"},
      {"###.###", 0.0005f, "  0.001"},
      {"###.###", -0.0001f, " -0.000"},
      {"###.###", 1e-30f, "  0.000"},
      {"###.###", -1e-30f, " -0.000"},
      // The single nearest 999.995 is 999.9949951171875: rounding uses the held value.
      {"###.##", 999.995f, "999.99"},
      {"###.#", 0.25f, "  0.3"},
      {"###.#", -0.25f, " -0.3"},
      {"###.#", 0.04f, "  0.0"},
      {"###.#", 0.05f, "  0.1"},
      {"###.#", 101.05f, "101.1"},
      {"###.#", -0.0001f, " -0.0"},
      {"###.#", -0.05f, " -0.1"},
  };
  expect_pictures(std::begin(cases), std::end(cases));
}

// Width is judged after rounding: 999.9995f would fit ###.### as it stands but becomes 1000.000,
// one character too many. The marker comes on top of the full text, nothing is cut off. The widest
// cases here, such as 1234567.000 in seven places, run over by four.
TEST(FormatPicture, OverflowMarkerBeforeTheWiderText) {
  const PictureCase cases[] = {
      {"###.###", 999.9995f, "%1000.000"},
      {"###.###", -999.9995f, "%-1000.000"},
      {"###.###", -1000.0f, "%-1000.000"},
      {"###.###", 1234567.0f, "%1234567.000"},
      {"##########,.##", 10000000000.0f, "%10,000,000,000.00"},
      {"##########,.##", -1e9f, "%-1,000,000,000.00"},
      {"###,.###", 1000.0f, "%1,000.000"},
      {"###,.###", 999.9995f, "%1,000.000"},
      {"###,.###", -1234.5f, "%-1,234.500"},
      {"###.##", 1000.0f, "%1000.00"},
      {"###.#", 999.95f, "%1000.0"},
      {"###.#", 1234567.0f, "%1234567.0"},
  };
  expect_pictures(std::begin(cases), std::end(cases));
}

// Five characters too many is where the exponent takes over: 12345678.000 needs twelve places and
// ###.### has seven. One place before the point is kept for the sign and the rest are filled with
// digits, so ###.### shows two and ###,.### three. No commas are written, even in a grouping
// picture.
TEST(FormatPicture, ExponentLayoutForFarTooWideValues) {
  const PictureCase cases[] = {
      {"###.###", 123456789.0f, "% 12.346E+07"},
      {"###.###", -123456789.0f, "%-12.346E+07"},
      {"###.###", 12345678.0f, "% 12.346E+06"},
      {"###.###", 1e9f, "% 10.000E+08"},  // the rounded digits set the exponent
      {"###,.###", 1000000000.0f, "% 100.000E+07"},
      {"###,.###", 100000000.0f, "% 100.000E+06"},
      {"###.#", 12345678.0f, "% 12.3E+06"},
      {"###.#", 99999999.0f, "% 10.0E+07"},
      {"##########,.##", std::numeric_limits<float>::max(), "% 3402823466.39E+29"},
      {"##########,.##", 0x1p50f, "% 1125899906.84E+06"},  // 1125899906842624
  };
  expect_pictures(std::begin(cases), std::end(cases));
}

// The marker and the word stand alone, without padding to the picture's width or the closing blank
// of the free form.
TEST(FormatPicture, NonFiniteValuesOverflow) {
  NumberPicture p = NumberPicture::parse("###.###");
  EXPECT_EQ(format_picture(std::numeric_limits<float>::infinity(), p), "% Inf");
  EXPECT_EQ(format_picture(-std::numeric_limits<float>::infinity(), p), "%-Inf");
  EXPECT_EQ(format_picture(std::numeric_limits<float>::quiet_NaN(), p), "% NaN");
}

}  // namespace
}  // namespace durvo
