// The two fields of a value of the extended format, as the 80-bit x86 format
// stores them: the 64-bit significand with its explicit integer bit, and the
// sign with the 15-bit biased exponent.
#pragma once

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

}  // namespace quorvane
