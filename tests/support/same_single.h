// Bit-for-bit comparison of singles, for checks where 0 and -0, or two neighbouring
// singles, must be told apart.
#pragma once

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace durvo::testing {

// Compares two floats by their bit patterns and, on a mismatch, prints each value with its bits in
// hex. The macros at the end hand the comparison to gtest's predicate-format assertions, which
// supply the texts of both expressions as its first two arguments.
inline std::string describe_single(float v) {
  std::ostringstream out;
  out << ::testing::PrintToString(v) << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v)
      << ")";
  return out.str();
}

inline ::testing::AssertionResult same_single(const char* actual_expr, const char* expected_expr,
                                              float actual, float expected) {
  // On bits, 0 (0x0) and -0 (0x80000000) differ though == calls them equal, and a NaN matches an
  // identical NaN though == denies it.
  if (std::bit_cast<std::uint32_t>(actual) == std::bit_cast<std::uint32_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual_expr << " is " << describe_single(actual) << ", expected " << expected_expr
         << " = " << describe_single(expected);
}

}  // namespace durvo::testing

#define EXPECT_SAME_SINGLE(actual, expected) \
  EXPECT_PRED_FORMAT2(::durvo::testing::same_single, actual, expected)
#define ASSERT_SAME_SINGLE(actual, expected) \
  ASSERT_PRED_FORMAT2(::durvo::testing::same_single, actual, expected)
