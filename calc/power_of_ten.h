// Scaling of extended values by integral powers of ten.
#pragma once

#include <array>
#include <cstdint>

#include "calc/extended.h"

namespace quorvane {

// value * 10^exponent, multiplying (or, for a negative exponent, dividing) by
// the nearest extended values of 10^a, 10^(32b) and 10^(512c) in this order,
// where |exponent| = a + 32b + 512c, each step rounded. An overflow shows as
// an infinite result; results below the normal range become subnormal or
// zero. Runs under an ExtendedEnvironment.
Extended ScaleByPowerOfTen(Extended value, std::int64_t exponent);

// The factors of the three tables, 10^0 ... 10^31, 10^32 ... 10^480 and
// 10^512 ... 10^4608, for checks of the arithmetic.
std::array<Extended, 56> PowerOfTenFactors();

}  // namespace quorvane
