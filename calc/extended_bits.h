// The two fields of a value of the extended format, as the 80-bit x86 format
// stores them: the 64-bit significand with its explicit integer bit, and the
// sign with the 15-bit biased exponent.
#pragma once

#include <bit>
#include <cstdint>

namespace quorvane {

struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;

  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// Biased exponent of the infinities and NaNs, and the bias.
inline constexpr int kExtendedMaxBiased = 0x7FFF;
inline constexpr int kExtendedBias = 16383;

// The bits of (-1)^negative * significand * 2^exponent, for a significand
// whose bit 63 is set and a result in the normal range.
constexpr ExtendedBits ComposeBits(bool negative, std::uint64_t significand, int exponent) {
  return {significand,
          static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 63 + kExtendedBias))};
}

// e with 2^e <= |value| < 2^(e+1), for the bits of a finite value other than
// zero.
constexpr int BinaryExponentOfBits(ExtendedBits bits) {
  const int biased = bits.signAndExponent & 0x7FFF;
  if (biased != 0) return biased - kExtendedBias;
  // Subnormal: the exponent of the highest set bit below the minimum.
  return -16445 + (63 - std::countl_zero(bits.significand));
}

}  // namespace quorvane
