// The single-precision range: the bound beyond which a double rounds to an infinity, and the
// three ways a double (or a decimal) is brought into a single: saturating, refusing, reading.
#pragma once

#include <cfloat>
#include <cstdint>

// Every product and quotient is formed in double and rounded to double, then to single when
// it is stored, the same on every machine. Arithmetic that keeps more precision than its
// type (x87 without SSE2) would round some results once where this rounds them twice.
static_assert(FLT_EVAL_METHOD == 0, "the arithmetic must round to its type: build with SSE2");

namespace durvo {

// The smallest magnitude that rounds to an infinity in single precision: halfway between
// the largest single and 2^128, where the tie goes to the even neighbour, 2^128.
inline constexpr double single_overflow = 0x1.ffffffp+127;

// Saturating: `value` rounded to single, a result beyond the single range held as the
// largest single of its sign, so it is never an infinity; a NaN is held as 0.
float saturate_to_single(double value);

// Refusing: rounds `x` to single and stores it in `out`. Returns false, leaving `out`
// alone, when `x` would round to an infinity (or is not a number).
bool store_single(double x, float& out);

// Reading: the nearest single to mantissa x 10^exponent (a mantissa of `digits` digits, at
// most 18, not 0), through the nearest double. False, leaving `out` alone, when it rounds
// beyond the largest single.
bool decimal_to_single(std::uint64_t mantissa, long long exponent, int digits, float& out);

}  // namespace durvo
