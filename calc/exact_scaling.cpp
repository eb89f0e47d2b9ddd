// Exact integer emulation of single extended roundings.
#include "calc/exact_scaling.h"

namespace quorvane {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr Wide PowerOfTen(int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

constexpr int BitLength(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  const auto low = static_cast<std::uint64_t>(value);
  if (high != 0) return 128 - __builtin_clzll(high);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

struct PowerTable {
  Wide value[28];
  int bits[28];
  constexpr PowerTable() : value(), bits() {
    for (int i = 0; i < 28; ++i) {
      value[i] = PowerOfTen(i);
      bits[i] = BitLength(value[i]);
    }
  }
};
constexpr PowerTable kPowers;

// Rounds value * 2^exponent to 64 significant bits. sticky says whether
// something non-zero lies below the last bit of value.
ExtendedParts RoundToSignificand(Wide value, int exponent, bool sticky) {
  const int bits = BitLength(value);
  if (bits <= 64) {
    // Nothing is lost; sticky never occurs here for the callers.
    const int shift = 64 - bits;
    return {static_cast<std::uint64_t>(value) << shift, exponent - shift};
  }
  const int shift = bits - 64;
  auto significand = static_cast<std::uint64_t>(value >> shift);
  const Wide rest = value & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (significand & 1) != 0))) {
    ++significand;
    if (significand == 0) return {std::uint64_t{1} << 63, exponent + shift + 1};
  }
  return {significand, exponent + shift};
}

// (high:low) / divisor for high < divisor, with the remainder.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
  std::uint64_t quotient;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  return quotient;
}

}  // namespace

bool ScaleExactly(std::uint64_t significand, int binaryExponent, int decimalExponent,
                  ExtendedParts& result) {
  if (decimalExponent >= 0) {
    if (decimalExponent > 27) return false;
    if (BitLength(significand) + kPowers.bits[decimalExponent] > 128) return false;
    result = RoundToSignificand(Wide{significand} * kPowers.value[decimalExponent], binaryExponent,
                                false);
    return true;
  }
  if (decimalExponent < -19) return false;
  // Both operands normalised so that bit 63 is set: the quotient of
  // numerator * 2^64 / divisor (or 2^63 when the numerator is the larger)
  // then has exactly 64 bits, and one 128-by-64 division gives the
  // significand with the remainder to round it.
  const auto power = static_cast<std::uint64_t>(kPowers.value[-decimalExponent]);
  const int powerShift = __builtin_clzll(power);
  const std::uint64_t divisor = power << powerShift;
  const int normalise = __builtin_clzll(significand);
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
  const std::uint64_t complement = divisor - remainder;
  if (remainder > complement || (remainder == complement && (quotient & 1) != 0)) {
    ++quotient;
    if (quotient == 0) {
      quotient = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  result = {quotient, exponent};
  return true;
}

bool RoundToIntegerExactly(ExtendedParts value, std::uint64_t& integer) {
  if (value.exponent > 0) return false;
  if (value.exponent == 0) {
    integer = value.significand;
    return true;
  }
  if (value.exponent <= -64) {
    // Below 1: at most one half, which rounds to the even 0 unless above.
    const bool aboveHalf = value.exponent == -64 && value.significand > (std::uint64_t{1} << 63);
    integer = aboveHalf ? 1 : 0;
    return true;
  }
  const int shift = -value.exponent;
  std::uint64_t whole = value.significand >> shift;
  const std::uint64_t rest = value.significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  integer = whole;
  return true;
}

std::uint64_t DivideByTenTwice(std::uint64_t integer) {
  const std::uint64_t quotient = integer / 10;
  const std::uint64_t remainder = integer % 10;
  // The quotient has 57 to 60 bits; the rounded value keeps 64, that is
  // `fraction` bits after the point.
  const int fraction = __builtin_clzll(quotient);
  const std::uint64_t scaledRemainder = remainder << fraction;
  std::uint64_t fixed = (quotient << fraction) + scaledRemainder / 10;
  const std::uint64_t rest = scaledRemainder % 10;
  if (rest > 5 || (rest == 5 && (fixed & 1) != 0)) ++fixed;
  // Then to an integer, ties to even.
  std::uint64_t whole = fixed >> fraction;
  const std::uint64_t part = fixed & ((std::uint64_t{1} << fraction) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fraction - 1);
  if (part > half || (part == half && (whole & 1) != 0)) ++whole;
  return whole;
}

}  // namespace quorvane
