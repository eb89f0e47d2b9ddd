// The extended format in software: the same values as the x86 unit's 80-bit
// format (sign, 15-bit exponent, 64-bit significand with an explicit integer
// bit, subnormal values), and the same results bit for bit for every
// operation the core uses, computed with 64-bit integers only. It rounds to
// nearest with ties to even always, touches no floating-point unit, and so
// needs no floating-point environment.
//
// The operations produce the canonical encodings that the x86 unit produces,
// and treat the encodings it rejects as operands as it does: as invalid.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "calc/bit_cast.h"
#include "calc/extended_bits.h"
#include "calc/figure_overflow.h"

namespace quorvane::soft {

class Extended {
 public:
  // +0.
  constexpr Extended() = default;

  // A figure widened without change of value, as a float widens to long
  // double. Only a float converts implicitly: anything else would round.
  template <std::same_as<float> Figure>
  constexpr Extended(Figure figure) : Extended(FromFigureBits(BitCast<std::uint32_t>(figure))) {}

  static constexpr Extended FromBits(ExtendedBits bits) {
    Extended value;
    value.bits_ = bits;
    return value;
  }

  // As a long double converts: to the nearest figure, ties to even, and to
  // an infinity beyond the figures.
  explicit operator float() const;

  constexpr ExtendedBits Bits() const { return bits_; }
  constexpr std::uint64_t Significand() const { return bits_.significand; }
  constexpr int BiasedExponent() const { return bits_.BiasedExponent(); }
  constexpr bool Negative() const { return bits_.Negative(); }

 private:
  static constexpr Extended FromFigureBits(std::uint32_t bits);

  ExtendedBits bits_{0, 0};
};

inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

constexpr Extended FromBits(ExtendedBits bits) { return Extended::FromBits(bits); }
constexpr ExtendedBits ToBits(Extended value) { return value.Bits(); }

// The value with the given sign, biased exponent and significand.
constexpr Extended Pack(bool negative, int biased, std::uint64_t significand) {
  return Extended::FromBits(ExtendedBits::Pack(negative, biased, significand));
}

constexpr Extended Extended::FromFigureBits(std::uint32_t bits) {
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint64_t fraction = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    // Infinity, or a NaN with its payload, made quiet as the unit loads it.
    return Pack(negative, kExtendedMaxBiased,
                fraction == 0 ? kIntegerBit : kIntegerBit | kQuietBit | (fraction << 40));
  }
  if (biased == 0) {
    if (fraction == 0) return Pack(negative, 0, 0);
    // A subnormal figure is a normal extended value.
    const int shift = std::countl_zero(fraction);
    return Pack(negative, kExtendedBias - 126 - (shift - 40), fraction << shift);
  }
  return Pack(negative, biased - 127 + kExtendedBias, (fraction | 0x800000) << 40);
}

constexpr bool IsNegative(Extended a) { return a.Negative(); }
// An encoding that the x86 unit rejects as an operand: an exponent other
// than zero without the integer bit (unnormal values, pseudo-infinities and
// pseudo-NaNs). It behaves as a NaN, as it does on the unit.
constexpr bool IsUnsupported(Extended a) {
  return a.BiasedExponent() != 0 && (a.Significand() >> 63) == 0;
}
constexpr bool IsNan(Extended a) {
  return (a.BiasedExponent() == kExtendedMaxBiased && a.Significand() != kIntegerBit) ||
         IsUnsupported(a);
}
constexpr bool IsInfinite(Extended a) {
  return a.BiasedExponent() == kExtendedMaxBiased && a.Significand() == kIntegerBit;
}
constexpr bool IsZero(Extended a) { return a.BiasedExponent() == 0 && a.Significand() == 0; }

constexpr Extended Negate(Extended a) {
  return Pack(!a.Negative(), a.BiasedExponent(), a.Significand());
}
constexpr Extended Absolute(Extended a) { return Pack(false, a.BiasedExponent(), a.Significand()); }

// The biased exponent that orders magnitudes: a pseudo-denormal encoding
// (exponent zero with the integer bit) has the value of exponent one.
constexpr int OrderingExponent(Extended a) {
  return a.BiasedExponent() == 0 && (a.Significand() >> 63) != 0 ? 1 : a.BiasedExponent();
}

// Whether |a| < |b|, for values other than NaN.
constexpr bool MagnitudeLess(Extended a, Extended b) {
  if (OrderingExponent(a) != OrderingExponent(b)) return OrderingExponent(a) < OrderingExponent(b);
  return a.Significand() < b.Significand();
}

// Ordered comparisons: false whenever a NaN takes part; -0 equals +0.
constexpr bool IsLess(Extended a, Extended b) {
  if (IsNan(a) || IsNan(b) || (IsZero(a) && IsZero(b))) return false;
  if (a.Negative() != b.Negative()) return a.Negative();
  return a.Negative() ? MagnitudeLess(b, a) : MagnitudeLess(a, b);
}
constexpr bool IsGreater(Extended a, Extended b) { return IsLess(b, a); }

constexpr Extended Infinity() { return Pack(false, kExtendedMaxBiased, kIntegerBit); }

// Exact conversions into the format.
constexpr Extended FromUnsigned(std::uint64_t value) {
  if (value == 0) return Extended();
  const int shift = std::countl_zero(value);
  return Pack(false, kExtendedBias + 63 - shift, value << shift);
}
constexpr Extended FromFigure(float value) { return Extended(value); }

// The value (-1)^negative * significand * 2^exponent, for a significand whose
// bit 63 is set and a result in the normal range.
constexpr Extended ComposeExtended(bool negative, std::uint64_t significand, int exponent) {
  return Extended::FromBits(ComposeBits(negative, significand, exponent));
}

// e with 2^e <= |value| < 2^(e+1), for a finite value other than zero.
constexpr int BinaryExponent(Extended value) { return BinaryExponentOfBits(ToBits(value)); }

// The integer held by an integral value in [0, 2^64).
constexpr std::uint64_t ToUnsigned(Extended integralValue) {
  const int power = integralValue.BiasedExponent() - kExtendedBias;
  if (power < 0) return 0;
  return integralValue.Significand() >> (63 - power);
}

// Each rounded once to the format, to nearest with ties to even; a result
// beyond the largest finite value is an infinity, one below the normal range
// a subnormal value or zero. Invalid operations give the unit's default NaN,
// and a NaN operand comes back quiet, as on the x86 unit.
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended a, Extended b);
Extended Add(Extended a, Extended b);

// Rounds to an integral value, to nearest, ties to even.
Extended RoundToInteger(Extended value);

// |value| rounded to the nearest figure, ties to even, for a value below the
// overflow bound of RoundToFigure; the sign is the value's.
float RoundToFigureInRange(Extended value);

inline constexpr Extended kFigureOverflowBound = Extended::FromBits(kFigureOverflowBoundBits);

// Rounds to the nearest figure, ties to even; below the normal range to a
// subnormal figure or zero, silently. Throws EOverflow when the value does
// not fit a figure.
inline float RoundToFigure(Extended value) {
  if (IsNan(value) || !MagnitudeLess(value, kFigureOverflowBound)) ThrowFigureOverflow();
  return RoundToFigureInRange(value);
}

inline Extended::operator float() const {
  const std::uint32_t sign = Negative() ? 0x80000000u : 0u;
  if (IsUnsupported(*this)) return BitCast<float>(0xFFC00000u);
  if (IsNan(*this)) {
    return BitCast<float>(sign | 0x7FC00000u |
                          static_cast<std::uint32_t>((Significand() >> 40) & 0x7FFFFF));
  }
  if (!MagnitudeLess(*this, kFigureOverflowBound)) return BitCast<float>(sign | 0x7F800000u);
  return RoundToFigureInRange(*this);
}

}  // namespace quorvane::soft
