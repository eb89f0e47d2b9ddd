// The two fields of a value of the extended format, as the 80-bit x86 format
// stores them: the 64-bit significand with its explicit integer bit, and the
// sign with the 15-bit biased exponent.
#pragma once

#include <bit>
#include <cstdint>

namespace quorvane {

// Biased exponent of the infinities and NaNs, and the bias.
inline constexpr int kExtendedMaxBiased = 0x7FFF;
inline constexpr int kExtendedBias = 16383;

struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;

  // The bits with the given sign, biased exponent and significand.
  static constexpr ExtendedBits Pack(bool negative, int biased, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) | biased)};
  }

  constexpr bool Negative() const { return (signAndExponent & kSignBit) != 0; }
  constexpr int BiasedExponent() const { return signAndExponent & kExponentMask; }

  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;

 private:
  // The sign is the top bit; the biased exponent fills the bits below it.
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint16_t kExponentMask = kExtendedMaxBiased;
};

// The bits of (-1)^negative * significand * 2^exponent, for a significand
// whose bit 63 is set and a result in the normal range.
constexpr ExtendedBits ComposeBits(bool negative, std::uint64_t significand, int exponent) {
  return ExtendedBits::Pack(negative, exponent + 63 + kExtendedBias, significand);
}

// e with 2^e <= |value| < 2^(e+1), for the bits of a finite value other than
// zero.
constexpr int BinaryExponentOfBits(ExtendedBits bits) {
  const int biased = bits.BiasedExponent();
  if (biased != 0) return biased - kExtendedBias;
  // Subnormal: the exponent of the highest set bit below the minimum.
  return -16445 + (63 - std::countl_zero(bits.significand));
}

}  // namespace quorvane
