// The single range's double conversions at their bound: saturating holds the largest single,
// refusing leaves the old value; both round the same inside the range.
#include "console/numbers/single_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace durvo {
namespace {

constexpr float largest = std::numeric_limits<float>::max();
constexpr float kept = 7.0f;  // what a refused store leaves

TEST(SingleRange, SaturatingAndRefusingAtTheBound) {
  struct Case {
    double x;
    float saturated;
    bool stores;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double below_bound = std::nextafter(single_overflow, 0.0);
  const Case cases[] = {
      {1.5, 1.5f, true},
      {0.1, 0.1f, true},
      {-0.0, -0.0f, true},
      {double(largest), largest, true},
      {below_bound, largest, true},  // rounds down to the largest single
      {-below_bound, -largest, true},
      {single_overflow, largest, false},  // the tie goes to 2^128: an infinity
      {-single_overflow, -largest, false},
      {1e300, largest, false},
      {-std::numeric_limits<double>::infinity(), -largest, false},
      {nan, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(std::signbit(saturate_to_single(c.x)), std::signbit(c.saturated));
    EXPECT_EQ(saturate_to_single(c.x), c.saturated);
    // Inside the range both round alike; a refused store leaves `out` as it was.
    const float stored = c.stores ? c.saturated : kept;
    float out = kept;
    EXPECT_EQ(store_single(c.x, out), c.stores);
    EXPECT_EQ(out, stored);
    EXPECT_EQ(std::signbit(out), std::signbit(stored));
  }
}

}  // namespace
}  // namespace durvo
