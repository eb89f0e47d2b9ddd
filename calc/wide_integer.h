// 128-bit unsigned integer work for the exact arithmetic: a product of two
// 64-bit integers and the division of a 128-bit integer by a 64-bit one.
// Uses the processor's own instructions or the compiler's 128-bit type where
// there are any, and plain 64-bit C++ otherwise; QUORVANE_PLAIN_INTEGERS
// forces the plain version. All versions give the same results.
#pragma once

#include <bit>
#include <cstdint>

namespace quorvane {

struct Uint128 {
  std::uint64_t high;
  std::uint64_t low;
};

namespace plain {

constexpr Uint128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu;
  const std::uint64_t bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  // The middle column: at most three 32-bit parts, no overflow.
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
  return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// (high:low) / divisor for high < divisor, with the remainder: long
// division in two 32-bit digits with a normalised divisor, each digit
// estimated from the leading digits and corrected at most twice.
constexpr std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const std::uint64_t divisorHigh = divisor >> 32;
  const std::uint64_t divisorLow = divisor & 0xFFFFFFFFu;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t bottom = low << shift;
  const std::uint64_t bottomHigh = bottom >> 32;
  const std::uint64_t bottomLow = bottom & 0xFFFFFFFFu;

  std::uint64_t quotientHigh = top / divisorHigh;
  std::uint64_t rest = top - quotientHigh * divisorHigh;
  while (quotientHigh >= kBase || quotientHigh * divisorLow > kBase * rest + bottomHigh) {
    --quotientHigh;
    rest += divisorHigh;
    if (rest >= kBase) break;
  }
  const std::uint64_t middle = top * kBase + bottomHigh - quotientHigh * divisor;

  std::uint64_t quotientLow = middle / divisorHigh;
  rest = middle - quotientLow * divisorHigh;
  while (quotientLow >= kBase || quotientLow * divisorLow > kBase * rest + bottomLow) {
    --quotientLow;
    rest += divisorHigh;
    if (rest >= kBase) break;
  }
  remainder = (middle * kBase + bottomLow - quotientLow * divisor) >> shift;
  return quotientHigh * kBase + quotientLow;
}

}  // namespace plain

#if !defined(QUORVANE_PLAIN_INTEGERS) && defined(__SIZEOF_INT128__)

inline Uint128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = Wide{a} * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

#if defined(__x86_64__) && defined(__GNUC__)
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) {
  std::uint64_t quotient;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  return quotient;
}
#else
inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) {
  __extension__ typedef unsigned __int128 Wide;
  const Wide dividend = (Wide{high} << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = low - quotient * divisor;
  return quotient;
}
#endif

#else

using plain::DivideWide;
using plain::MultiplyWide;

#endif

}  // namespace quorvane
