// The formatter against the big-integer reference on many singles: random bit patterns,
// values in the calculator's range, and values next to the rounding boundaries.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "tests/console/numbers/format_check.h"
#include "tests/console/numbers/format_reference.h"

namespace durvo {
namespace {

using reference::first_difference;

// A few values whose exact expansion is known, so that the reference is not trusted blind.
TEST(FormatReference, ExpandsSinglesExactly) {
  // The exponent field of 0.1f is 123, so the value is its mantissa times 2^-27 and the expansion
  // ends at the 27th decimal place. The mantissa is odd, so no trailing zero shortens it.
  reference::Expansion x = reference::expand(0.1f);
  EXPECT_EQ(x.digits, "100000001490116119384765625");
  EXPECT_EQ(x.scale, -27);
  x = reference::expand(-16777216.0f);
  EXPECT_TRUE(x.negative);
  EXPECT_EQ(x.digits, "16777216");
  EXPECT_EQ(x.scale, 0);
  x = reference::expand(std::bit_cast<float>(0x00000001u));
  EXPECT_EQ(x.digits.size(), 105u);  // 2^-149 = 1.40129846...E-45, 105 digits
  EXPECT_EQ(x.digits.substr(0, 10), "1401298464");
  EXPECT_EQ(x.scale, -149);
  EXPECT_EQ(reference::free_form(299792458.0f), " 2.997924E+08 ");
  EXPECT_EQ(reference::picture(123456789.0f, 3, false, 3), "% 12.346E+07");
}

// Counts each difference but reports only the first twenty, so one broken rule does not flood the
// log. The destructor gives the verdict, as the Sample goes out of scope at the end of its test.
class Sample {
 public:
  void check(float value) {
    ++checked_;
    std::string d = first_difference(value);
    if (!d.empty() && failures_++ < 20) ADD_FAILURE() << d;
  }
  ~Sample() { EXPECT_EQ(failures_, 0) << "differences among " << checked_ << " values"; }

 private:
  long checked_ = 0;
  int failures_ = 0;
};

// The fixed seed gives the same values on each run. Uniform bits make the exponent fields equally
// likely, so about one value in 256 is an infinity or a NaN.
TEST(FormatProperty, RandomBitPatterns) {
  std::mt19937 rng(20261222);
  Sample sample;
  for (int i = 0; i < 100000; ++i)
    sample.check(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
}

TEST(FormatProperty, MagnitudesTheCalculatorShows) {
  std::mt19937 rng(7);
  // Drawing the power of ten uniformly gives each decade the same share; drawing the value itself
  // would put nine in ten above 10^13.
  std::uniform_real_distribution<double> decade(-10.0, 14.0);
  Sample sample;
  for (int i = 0; i < 100000; ++i) {
    float v = static_cast<float>(std::pow(10.0, decade(rng)));
    sample.check(i % 2 ? -v : v);
  }
}

TEST(FormatProperty, NextToDecimalRoundingBoundaries) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::int64_t> whole(0, 99999999);
  std::uniform_int_distribution<int> places(-6, 9);
  Sample sample;
  for (int i = 0; i < 20000; ++i) {
    // Half-way between two decimals of `places` places, and the singles around it.
    float v =
        static_cast<float>((static_cast<double>(whole(rng)) + 0.5) / std::pow(10.0, places(rng)));
    float below = v;
    float above = v;
    // The first step checks v itself under both signs. The next two take the singles below as
    // positive and those above as negative, six checks in all.
    for (int step = 0; step < 3; ++step) {
      sample.check(below);
      sample.check(-above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, HUGE_VALF);
    }
  }
}

TEST(FormatProperty, PowersOfTenAndTheirNeighbours) {
  Sample sample;
  for (int k = -46; k <= 39; ++k) {
    float v = static_cast<float>(std::pow(10.0, k));
    for (int step = -4; step <= 4; ++step) {
      float w = v;
      for (int j = 0; j < std::abs(step); ++j) w = std::nextafter(w, step < 0 ? 0.0f : HUGE_VALF);
      sample.check(w);
      sample.check(-w);
    }
  }
  // Both zeros, the smallest and largest subnormal, the smallest normal, the largest finite
  // single, both infinities and a quiet NaN.
  for (std::uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u,
                             0x7F7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u}) {
    sample.check(std::bit_cast<float>(bits));
  }
}

}  // namespace
}  // namespace durvo
