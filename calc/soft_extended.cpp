// The rounded operations of the software extended format.
#include "calc/soft_extended.h"

#include "calc/bit_cast.h"
#include "calc/rounding.h"
#include "calc/wide_integer.h"

namespace quorvane::soft {
namespace {

// The biased exponent of significand * 2^exponent when bit 63 of the
// significand is set.
constexpr int kBiasedOffset = kExtendedBias + 63;

constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

Extended DefaultNan() { return Pack(true, kExtendedMaxBiased, kIntegerBit | kQuietBit); }
Extended Zero(bool negative) { return Pack(negative, 0, 0); }
Extended SignedInfinity(bool negative) { return Pack(negative, kExtendedMaxBiased, kIntegerBit); }
Extended Quiet(Extended nan) {
  return Pack(nan.Negative(), kExtendedMaxBiased, nan.Significand() | kQuietBit);
}

// The NaN result of an operation with a NaN operand: a quiet one before a
// signalling one, else the one with the larger significand, made quiet.
Extended PropagateNan(Extended a, Extended b) {
  if (!IsNan(a)) return Quiet(b);
  if (!IsNan(b)) return Quiet(a);
  const bool aQuiet = (a.Significand() & kQuietBit) != 0;
  const bool bQuiet = (b.Significand() & kQuietBit) != 0;
  if (aQuiet != bQuiet) return aQuiet ? a : b;
  if (a.Significand() != b.Significand()) {
    return Quiet(a.Significand() > b.Significand() ? a : b);
  }
  return Quiet(a.Negative() ? b : a);
}

// A finite value other than zero as significand * 2^exponent with bit 63 of
// the significand set.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
};

Unpacked Normalize(Extended value) {
  const int biased = value.BiasedExponent();
  // Subnormal values share the exponent of the smallest normal ones.
  const int exponent = (biased == 0 ? 1 : biased) - kBiasedOffset;
  const int shift = std::countl_zero(value.Significand());
  return {value.Significand() << shift, exponent - shift};
}

// (high:low) >> shift, with every bit shifted out folded into the lowest
// bit, so that the result still tells an inexact value from an exact one.
Uint128 ShiftRightJamming(Uint128 value, int shift) {
  if (shift <= 0) return value;
  if (shift < 64) {
    const bool lost = (value.low << (64 - shift)) != 0;
    return {value.high >> shift,
            (value.high << (64 - shift)) | (value.low >> shift) | (lost ? 1u : 0u)};
  }
  if (shift == 64) return {0, value.high | (value.low != 0 ? 1u : 0u)};
  if (shift < 128) {
    const bool lost = ((value.high << (128 - shift)) | value.low) != 0;
    return {0, (value.high >> (shift - 64)) | (lost ? 1u : 0u)};
  }
  return {0, (value.high | value.low) != 0 ? 1u : 0u};
}

// The exact value (significand + extra / 2^64) * 2^exponent, bit 63 of the
// significand set, rounded once to the format, to nearest with ties to even.
// extra needs only be exact in its top bit and whether the rest is zero.
Extended RoundAndPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra) {
  int biased = exponent + kBiasedOffset;
  if (biased >= kExtendedMaxBiased) return SignedInfinity(negative);
  if (biased <= 0) {
    // Below the normal range the last place is that of the smallest
    // subnormal value: fewer bits are kept.
    const Uint128 shifted = ShiftRightJamming({significand, extra}, 1 - biased);
    significand = shifted.high;
    extra = shifted.low;
    biased = 0;
  }
  if (RoundsUp(significand, extra, kHalf)) {
    ++significand;
    if (significand == 0) {
      significand = kIntegerBit;
      if (++biased == kExtendedMaxBiased) return SignedInfinity(negative);
    }
  }
  // A subnormal value that rounds up to the smallest normal one.
  if (biased == 0 && (significand >> 63) != 0) biased = 1;
  return Pack(negative, biased, significand);
}

}  // namespace

Extended Multiply(Extended a, Extended b) {
  if (IsUnsupported(a) || IsUnsupported(b)) return DefaultNan();
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinite(a) || IsInfinite(b)) {
    if (IsZero(a) || IsZero(b)) return DefaultNan();
    return SignedInfinity(negative);
  }
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Unpacked x = Normalize(a);
  const Unpacked y = Normalize(b);
  Uint128 product = MultiplyWide(x.significand, y.significand);
  int exponent = x.exponent + y.exponent + 64;
  // Two significands in [2^63, 2^64) give a product in [2^126, 2^128).
  if ((product.high >> 63) == 0) {
    product = {(product.high << 1) | (product.low >> 63), product.low << 1};
    --exponent;
  }
  return RoundAndPack(negative, exponent, product.high, product.low);
}

Extended Divide(Extended a, Extended b) {
  if (IsUnsupported(a) || IsUnsupported(b)) return DefaultNan();
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinite(a)) return IsInfinite(b) ? DefaultNan() : SignedInfinity(negative);
  if (IsInfinite(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? DefaultNan() : SignedInfinity(negative);
  if (IsZero(a)) return Zero(negative);
  const Unpacked x = Normalize(a);
  const Unpacked y = Normalize(b);
  // The quotient of the significands is scaled to exactly 64 bits; the
  // remainder decides the rounding.
  std::uint64_t remainder;
  std::uint64_t quotient;
  int exponent;
  if (x.significand >= y.significand) {
    quotient = DivideWide(x.significand >> 1, x.significand << 63, y.significand, remainder);
    exponent = x.exponent - y.exponent - 63;
  } else {
    quotient = DivideWide(x.significand, 0, y.significand, remainder);
    exponent = x.exponent - y.exponent - 64;
  }
  // The fraction remainder / divisor, exact in its top bit and its
  // stickiness: below, at or above one half.
  std::uint64_t extra = 0;
  if (remainder != 0) {
    const std::uint64_t complement = y.significand - remainder;
    extra = remainder < complement    ? kHalf >> 1
            : remainder == complement ? kHalf
                                      : kHalf | kHalf >> 1;
  }
  return RoundAndPack(negative, exponent, quotient, extra);
}

Extended Add(Extended a, Extended b) {
  if (IsUnsupported(a) || IsUnsupported(b)) return DefaultNan();
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  if (IsInfinite(a)) {
    return IsInfinite(b) && a.Negative() != b.Negative() ? DefaultNan()
                                                         : SignedInfinity(a.Negative());
  }
  if (IsInfinite(b)) return SignedInfinity(b.Negative());
  if (IsZero(a) && IsZero(b)) return Zero(a.Negative() && b.Negative());
  if (MagnitudeLess(a, b)) std::swap(a, b);
  const Unpacked large = Normalize(a);
  // Adding zero gives the other value, in its canonical encoding.
  if (IsZero(b)) return RoundAndPack(a.Negative(), large.exponent, large.significand, 0);
  const Unpacked small = Normalize(b);
  // Both as 128-bit fixed-point numbers on the scale of the larger; the
  // smaller loses its low bits into a sticky bit, which leaves at least two
  // bits between it and the place where the result is rounded.
  const Uint128 aligned =
      ShiftRightJamming({small.significand, 0}, large.exponent - small.exponent);
  if (a.Negative() == b.Negative()) {
    Uint128 sum{large.significand + aligned.high, aligned.low};
    int exponent = large.exponent;
    if (sum.high < large.significand) {
      // The carry out of bit 127 becomes the new top bit.
      sum = ShiftRightJamming(sum, 1);
      sum.high |= kIntegerBit;
      ++exponent;
    }
    return RoundAndPack(a.Negative(), exponent, sum.high, sum.low);
  }
  Uint128 difference{large.significand - aligned.high - (aligned.low != 0 ? 1 : 0),
                     std::uint64_t{0} - aligned.low};
  if (difference.high == 0 && difference.low == 0) return Zero(false);
  int exponent = large.exponent;
  const int shift = difference.high != 0 ? std::countl_zero(difference.high)
                                         : 64 + std::countl_zero(difference.low);
  if (shift >= 64) {
    difference = {difference.low << (shift - 64), 0};
  } else if (shift > 0) {
    difference = {(difference.high << shift) | (difference.low >> (64 - shift)),
                  difference.low << shift};
  }
  exponent -= shift;
  return RoundAndPack(a.Negative(), exponent, difference.high, difference.low);
}

Extended RoundToInteger(Extended value) {
  if (IsUnsupported(value)) return DefaultNan();
  const int biased = value.BiasedExponent();
  if (biased == kExtendedMaxBiased) return IsNan(value) ? Quiet(value) : value;
  // From 2^63 on every value is an integer; zero stays as it is.
  if (biased >= kBiasedOffset || IsZero(value)) return value;
  const bool negative = value.Negative();
  // Below one half, and exactly one half, the nearest even integer is zero.
  if (biased < kExtendedBias - 1) return Zero(negative);
  if (biased == kExtendedBias - 1) {
    return value.Significand() > kHalf ? Pack(negative, kExtendedBias, kIntegerBit)
                                       : Zero(negative);
  }
  const int fraction = kBiasedOffset - biased;  // 1 to 63 bits after the point
  std::uint64_t whole = value.Significand() >> fraction;
  const std::uint64_t rest = value.Significand() & ((std::uint64_t{1} << fraction) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fraction - 1);
  if (RoundsUp(whole, rest, half)) ++whole;
  const Extended magnitude = FromUnsigned(whole);
  return negative ? Negate(magnitude) : magnitude;
}

float RoundToFigureInRange(Extended value) {
  const std::uint32_t sign = value.Negative() ? 0x80000000u : 0u;
  if (IsZero(value)) return BitCast<float>(sign);
  const Unpacked x = Normalize(value);
  const int power = x.exponent + 63;  // 2^power <= |value| < 2^(power + 1)
  // The figure's last place: 24 significant bits for a normal figure,
  // 2^-149 below the normal range.
  const int shift = power >= -126 ? 40 : -(x.exponent + 149);
  std::uint64_t kept = 0;
  std::uint64_t rest = x.significand;
  std::uint64_t half = kHalf;
  if (shift < 64) {
    kept = x.significand >> shift;
    rest = x.significand & ((std::uint64_t{1} << shift) - 1);
    half = std::uint64_t{1} << (shift - 1);
  } else if (shift > 64) {
    rest = 1;  // far below half the last place
  }
  if (RoundsUp(kept, rest, half)) ++kept;
  // A normal figure's integer bit adds one to the exponent field, and a
  // carry out of the significand one more: the bits simply add up.
  const std::uint32_t exponentField =
      power >= -126 ? static_cast<std::uint32_t>(power + 126) << 23 : 0;
  return BitCast<float>(sign | (exponentField + static_cast<std::uint32_t>(kept)));
}

}  // namespace quorvane::soft
