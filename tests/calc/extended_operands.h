// Random operands for checks of the extended arithmetic, as bit patterns:
// a mix of families that stresses where the rounding is hard. The sequence
// depends on the seed alone, the same on every processor.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "calc/bit_cast.h"
#include "calc/extended.h"
#include "calc/power_of_ten.h"

namespace quorvane {

inline constexpr int kMaxBiased = kExtendedMaxBiased - 1;

// Random operands, drawn from a mix of families.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {
    for (const Extended factor : PowerOfTenFactors()) factors_.push_back(ToBits(factor));
  }

  std::uint64_t Bits() { return random_(); }
  std::uint64_t Below(std::uint64_t bound) { return random_() % bound; }
  int Between(int low, int high) {
    return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }

  // A significand with its integer bit, often with only a few leading bits
  // set, so that sums and products land on exact ties.
  std::uint64_t Significand() {
    std::uint64_t significand = Bits() | (std::uint64_t{1} << 63);
    if (Below(2) == 0) {
      const int kept = Between(1, 64);
      if (kept < 64) significand &= ~std::uint64_t{0} << (64 - kept);
    }
    return significand;
  }

  ExtendedBits Make(int biased, std::uint64_t significand) {
    const bool negative = Below(2) == 0;
    if (biased <= 0) {
      // A subnormal value: the significand loses its integer bit.
      return ExtendedBits::Pack(negative, 0, significand >> Between(1, 63));
    }
    if (biased > kMaxBiased) biased = kMaxBiased;
    return ExtendedBits::Pack(negative, biased, significand);
  }

  // A value with a biased exponent from low to high (0 for a subnormal one).
  // Every random draw has its own statement: the order in which a
  // compiler evaluates function arguments differs between processors.
  ExtendedBits Random(int low, int high) {
    const int biased = Between(low, high);
    return Make(biased, Significand());
  }

  ExtendedBits Next() {
    switch (Below(20)) {
      case 0:
      case 1:
      case 2:
        return Random(1, kMaxBiased);
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
        return Random(kExtendedBias - 200, kExtendedBias + 200);
      case 8:
      case 9:
        return Make(0, Significand());  // subnormal
      case 10:
        return Random(1, 140);  // just above the subnormal range
      case 11:
        return Random(kMaxBiased - 140, kMaxBiased);  // next to the overflow
      case 12:
      case 13: {
        ExtendedBits factor = factors_[static_cast<std::size_t>(Below(factors_.size()))];
        if (Below(2) == 0)
          factor = ExtendedBits::Pack(true, factor.BiasedExponent(), factor.significand);
        return factor;
      }
      case 14:
        return Special();
      case 15: {
        // A figure, widened.
        const auto figure = BitCast<float>(static_cast<std::uint32_t>(Bits()));
        return ToBits(FromFigure(figure));
      }
      default:
        return Random(kExtendedBias - 70, kExtendedBias + 70);
    }
  }

  // Zeros, infinities, NaNs and the extremes of the range.
  ExtendedBits Special() {
    const bool negative = Below(2) == 0;
    const std::uint64_t top = std::uint64_t{1} << 63;
    switch (Below(11)) {
      case 0:
        return ExtendedBits::Pack(negative, 0, 0);
      case 1:
        return ExtendedBits::Pack(negative, kExtendedMaxBiased, top);
      case 2:  // a NaN, quiet or signalling
        return ExtendedBits::Pack(negative, kExtendedMaxBiased, top | (Bits() >> 1) | 1);
      case 3:
        return ExtendedBits::Pack(negative, 0, 1);  // the smallest subnormal value
      case 4:
        return ExtendedBits::Pack(negative, kMaxBiased, ~std::uint64_t{0});
      case 5:
        return ExtendedBits::Pack(negative, 1, top);  // the smallest normal value
      case 6:
        return ExtendedBits::Pack(negative, 0, ~std::uint64_t{0} >> 1);  // the largest subnormal
      // Encodings the unit never produces: an unnormal value, a pseudo-
      // infinity, a pseudo-NaN and a pseudo-denormal value.
      case 7: {
        const std::uint64_t significand = Bits() >> 1;
        return ExtendedBits::Pack(negative, Between(1, kMaxBiased), significand);
      }
      case 8:
        return ExtendedBits::Pack(negative, kExtendedMaxBiased, 0);
      case 9:
        return ExtendedBits::Pack(negative, kExtendedMaxBiased, Bits() >> 1);
      default:
        return ExtendedBits::Pack(negative, 0, top | Bits());
    }
  }

  // A second operand whose exponent is tied to the first: near it (for
  // cancellation and ties), or such that the result of `operation` lands
  // next to the overflow or at the edge of the subnormal range.
  enum class Tie { kProduct, kQuotient, kSum };
  ExtendedBits Partner(ExtendedBits first, Tie tie) {
    const int firstBiased = first.BiasedExponent();
    if (Below(3) == 0 || firstBiased == kExtendedMaxBiased) return Next();
    int biased;
    if (tie == Tie::kSum || Below(3) == 0) {
      biased = firstBiased + Between(-70, 70);
    } else {
      const int target = Below(2) == 0 ? kMaxBiased : Between(-66, 2);
      const int offset = tie == Tie::kProduct ? target - firstBiased : firstBiased - target;
      biased = kExtendedBias + offset + Between(-2, 2);
    }
    if (biased < 0) biased = 0;
    if (Below(4) == 0) {
      // The same significand, or one that differs in the last bits.
      return Make(biased, (first.significand | (std::uint64_t{1} << 63)) ^ Below(4));
    }
    return Make(biased, Significand());
  }

 private:
  std::mt19937_64 random_;
  std::vector<ExtendedBits> factors_;
};

}  // namespace quorvane
