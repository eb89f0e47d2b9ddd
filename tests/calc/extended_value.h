// Tests look at extended values through long double, which holds every one
// of them exactly on the processors the tests run on: there it is either the
// extended format itself (x86-64) or IEEE binary128 (aarch64 Linux), whose
// significand and exponent range are both wider.
#pragma once

#include <cmath>
#include <limits>

#include "calc/extended.h"

namespace quorvane {

static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384 &&
                  std::numeric_limits<long double>::min_exponent -
                          std::numeric_limits<long double>::digits <=
                      -16445,
              "long double must hold every extended value");

inline long double Widen(ExtendedNumber value) {
#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)
  return value;
#else
  const ExtendedBits bits = ToBits(value);
  const bool negative = bits.Negative();
  const int biased = bits.BiasedExponent();
  long double magnitude;
  if (biased == kExtendedMaxBiased) {
    magnitude = (bits.significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                             : std::numeric_limits<long double>::quiet_NaN();
  } else {
    magnitude = std::ldexp(static_cast<long double>(bits.significand),
                           (biased == 0 ? 1 : biased) - kExtendedBias - 63);
  }
  return negative ? -magnitude : magnitude;
#endif
}

}  // namespace quorvane
