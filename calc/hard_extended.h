// The extended arithmetic on the x86 floating-point unit: its own 80-bit
// format, which g++ and clang call long double on x86-64.
//
// The operations round to nearest, ties to even, at the full 64-bit
// significand only while an ExtendedEnvironment (fp_environment.h) is in
// force.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "calc/bit_cast.h"
#include "calc/extended_bits.h"
#include "calc/figure_overflow.h"

namespace quorvane::x87 {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::has_denorm == std::denorm_present,
              "long double must be the x86 80-bit extended format");

using Extended = long double;

// The memory image of a long double: significand, sign and exponent, and
// six bytes of padding.
struct LongDoubleImage {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::uint16_t padding[3];
};
static_assert(sizeof(LongDoubleImage) == sizeof(Extended));

constexpr ExtendedBits ToBits(Extended value) {
  if (std::is_constant_evaluated()) {
    const auto image = BitCast<LongDoubleImage>(value);
    return {image.significand, image.signAndExponent};
  }
  // Straight from the value's memory, where an argument already lies,
  // rather than through the unit and a store of its own.
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof bits.signAndExponent);
  return bits;
}

constexpr Extended FromBits(ExtendedBits bits) {
  if (std::is_constant_evaluated()) {
    return BitCast<Extended>(LongDoubleImage{bits.significand, bits.signAndExponent, {}});
  }
  // The image in one 16-byte store rather than several small ones, which the
  // unit's 10-byte load would have to wait for one by one.
  const __m128i image = _mm_set_epi64x(static_cast<long long>(bits.signAndExponent),
                                       static_cast<long long>(bits.significand));
  Extended value;
  std::memcpy(&value, &image, sizeof value);
  return value;
}

inline Extended Multiply(Extended a, Extended b) { return a * b; }
inline Extended Divide(Extended a, Extended b) { return a / b; }
inline Extended Add(Extended a, Extended b) { return a + b; }
inline Extended Negate(Extended a) { return -a; }
inline Extended Absolute(Extended a) { return __builtin_fabsl(a); }
inline bool IsNegative(Extended a) { return __builtin_signbit(a) != 0; }
inline bool IsNan(Extended a) { return __builtin_isnan(a); }
inline bool IsInfinite(Extended a) { return __builtin_isinf(a); }
// Read from the bits, so that no comparison touches the unit's flags.
inline bool IsZero(Extended a) {
  const ExtendedBits bits = ToBits(a);
  return bits.significand == 0 && bits.BiasedExponent() == 0;
}
inline bool IsGreater(Extended a, Extended b) { return a > b; }
inline bool IsLess(Extended a, Extended b) { return a < b; }

inline Extended Infinity() { return std::numeric_limits<Extended>::infinity(); }

// Exact conversions into the format.
constexpr Extended FromUnsigned(std::uint64_t value) { return static_cast<Extended>(value); }
inline Extended FromFigure(float value) { return value; }

// Rounds to an integral value, to nearest, ties to even.
inline Extended RoundToInteger(Extended value) {
  Extended result;
  asm("frndint" : "=t"(result) : "0"(value));
  return result;
}

// The integer held by an integral value in [0, 2^63).
inline std::uint64_t ToUnsigned(Extended integralValue) {
  std::int64_t result;
  asm("fistpll %0" : "=m"(result) : "t"(integralValue) : "st");
  return static_cast<std::uint64_t>(result);
}

// The value (-1)^negative * significand * 2^exponent, for a significand whose
// bit 63 is set and a result in the normal range. Pure bit assembly: no
// arithmetic, so no rounding mode or flag is involved.
constexpr Extended ComposeExtended(bool negative, std::uint64_t significand, int exponent) {
  return FromBits(ComposeBits(negative, significand, exponent));
}

// e with 2^e <= |value| < 2^(e+1), for a finite value other than zero.
inline int BinaryExponent(Extended value) { return BinaryExponentOfBits(ToBits(value)); }

inline constexpr Extended kFigureOverflowBound = x87::FromBits(kFigureOverflowBoundBits);

// Rounds to the nearest figure, ties to even; below the normal range to a
// subnormal figure or zero, silently. Throws EOverflow when the value does
// not fit a figure.
inline float RoundToFigure(Extended value) {
  if (!(Absolute(value) < kFigureOverflowBound)) ThrowFigureOverflow();
  return static_cast<float>(value);
}

}  // namespace quorvane::x87
