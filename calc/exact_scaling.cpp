// Exact integer emulation of single extended roundings.
#include "calc/exact_scaling.h"

#include <bit>

#include "calc/rounding.h"
#include "calc/wide_integer.h"

namespace quorvane {
namespace {

constexpr int BitLength(Uint128 value) {
  if (value.high != 0) return 128 - std::countl_zero(value.high);
  return 64 - std::countl_zero(value.low);
}

// 10^0 ... 10^27 (up to 90 bits) and their bit lengths.
struct PowerTable {
  Uint128 value[28];
  int bits[28];
  constexpr PowerTable() : value(), bits() {
    Uint128 power{0, 1};
    for (int i = 0; i < 28; ++i) {
      value[i] = power;
      bits[i] = BitLength(power);
      const Uint128 low = plain::MultiplyWide(power.low, 10);
      power = {power.high * 10 + low.high, low.low};
    }
  }
};
constexpr PowerTable kPowers;

// Rounds value * 2^exponent to 64 significant bits.
ExtendedParts RoundToSignificand(Uint128 value, int exponent) {
  const int bits = BitLength(value);
  if (bits <= 64) {
    // Nothing is lost.
    const int shift = 64 - bits;
    return {value.low << shift, exponent - shift};
  }
  // 1 to 64 bits go: the significand takes the rest, the bits below it
  // decide the rounding.
  const int shift = bits - 64;
  std::uint64_t significand;
  std::uint64_t rest;
  std::uint64_t half;
  if (shift == 64) {
    significand = value.high;
    rest = value.low;
    half = std::uint64_t{1} << 63;
  } else {
    significand = (value.high << (64 - shift)) | (value.low >> shift);
    rest = value.low & ((std::uint64_t{1} << shift) - 1);
    half = std::uint64_t{1} << (shift - 1);
  }
  if (RoundsUp(significand, rest, half)) {
    ++significand;
    if (significand == 0) return {std::uint64_t{1} << 63, exponent + shift + 1};
  }
  return {significand, exponent + shift};
}

}  // namespace

bool ScaleExactly(std::uint64_t significand, int binaryExponent, int decimalExponent,
                  ExtendedParts& result) {
  if (decimalExponent >= 0) {
    if (decimalExponent > 27) return false;
    if (BitLength({0, significand}) + kPowers.bits[decimalExponent] > 128) return false;
    const Uint128 power = kPowers.value[decimalExponent];
    // Fits 128 bits by the test above, so the high part's product does too.
    const Uint128 low = MultiplyWide(significand, power.low);
    result = RoundToSignificand({low.high + significand * power.high, low.low}, binaryExponent);
    return true;
  }
  if (decimalExponent < -19) return false;
  // Both operands normalised so that bit 63 is set: the quotient of
  // numerator * 2^64 / divisor (or 2^63 when the numerator is the larger)
  // then has exactly 64 bits, and one 128-by-64 division gives the
  // significand with the remainder to round it.
  const std::uint64_t power = kPowers.value[-decimalExponent].low;
  const int powerShift = std::countl_zero(power);
  const std::uint64_t divisor = power << powerShift;
  const int normalise = std::countl_zero(significand);
  const std::uint64_t numerator = significand << normalise;
  int exponent = binaryExponent - normalise + powerShift - 64;
  std::uint64_t remainder;
  std::uint64_t quotient;
  if (numerator < divisor) {
    quotient = DivideWide(numerator, 0, divisor, remainder);
  } else {
    quotient = DivideWide(numerator >> 1, numerator << 63, divisor, remainder);
    ++exponent;
  }
  // The remainder against the divisor less it: above, at or below one half.
  if (RoundsUp(quotient, remainder, divisor - remainder)) {
    ++quotient;
    if (quotient == 0) {
      quotient = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  result = {quotient, exponent};
  return true;
}

std::uint64_t DivideByTenTwice(std::uint64_t integer) {
  const std::uint64_t quotient = integer / 10;
  const std::uint64_t remainder = integer % 10;
  // The quotient has 57 to 60 bits; the rounded value keeps 64, that is
  // `fraction` bits after the point.
  const int fraction = std::countl_zero(quotient);
  const std::uint64_t scaledRemainder = remainder << fraction;
  std::uint64_t fixed = (quotient << fraction) + scaledRemainder / 10;
  const std::uint64_t rest = scaledRemainder % 10;
  if (RoundsUp(fixed, rest, 5)) ++fixed;
  // Then to an integer, ties to even.
  std::uint64_t whole = fixed >> fraction;
  const std::uint64_t part = fixed & ((std::uint64_t{1} << fraction) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fraction - 1);
  if (RoundsUp(whole, part, half)) ++whole;
  return whole;
}

}  // namespace quorvane
