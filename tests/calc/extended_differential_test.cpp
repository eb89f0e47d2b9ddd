// The software extended arithmetic against the x86 unit: ten million random
// operations of each kind through both, compared bit for bit. The operands
// stress where the rounding is hard: subnormal values and results, values
// and results next to the overflow, exact ties, cancellation, and the
// power-of-ten factors that the conversions multiply and divide by.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calc/fp_environment.h"
#include "calc/hard_extended.h"
#include "calc/power_of_ten.h"
#include "calc/soft_extended.h"

namespace quorvane {
namespace {

constexpr int kOperations = 10'000'000;
constexpr int kMaxBiased = kExtendedMaxBiased - 1;

std::string Show(ExtendedBits bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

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
    const auto sign = static_cast<std::uint16_t>(Below(2) == 0 ? 0x8000 : 0);
    if (biased <= 0) {
      // A subnormal value: the significand loses its integer bit.
      return {significand >> Between(1, 63), sign};
    }
    if (biased > kMaxBiased) biased = kMaxBiased;
    return {significand, static_cast<std::uint16_t>(sign | biased)};
  }

  ExtendedBits Next() {
    switch (Below(20)) {
      case 0:
      case 1:
      case 2:
        return Make(Between(1, kMaxBiased), Significand());
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
        return Make(kExtendedBias + Between(-200, 200), Significand());
      case 8:
      case 9:
        return Make(0, Significand());  // subnormal
      case 10:
        return Make(Between(1, 140), Significand());  // just above the subnormal range
      case 11:
        return Make(kMaxBiased - Between(0, 140), Significand());  // next to the overflow
      case 12:
      case 13: {
        ExtendedBits factor = factors_[Below(factors_.size())];
        if (Below(2) == 0) factor.signAndExponent |= 0x8000;
        return factor;
      }
      case 14:
        return Special();
      case 15: {
        // A figure, widened.
        const auto figure = std::bit_cast<float>(static_cast<std::uint32_t>(Bits()));
        return soft::ToBits(soft::FromFigure(figure));
      }
      default:
        return Make(kExtendedBias + Between(-70, 70), Significand());
    }
  }

  // Zeros, infinities, NaNs and the extremes of the range.
  ExtendedBits Special() {
    const auto sign = static_cast<std::uint16_t>(Below(2) == 0 ? 0x8000 : 0);
    const std::uint64_t top = std::uint64_t{1} << 63;
    switch (Below(7)) {
      case 0:
        return {0, sign};
      case 1:
        return {top, static_cast<std::uint16_t>(sign | kExtendedMaxBiased)};
      case 2:  // a NaN, quiet or signalling
        return {top | (Bits() >> 1) | 1, static_cast<std::uint16_t>(sign | kExtendedMaxBiased)};
      case 3:
        return {1, sign};  // the smallest subnormal value
      case 4:
        return {~std::uint64_t{0}, static_cast<std::uint16_t>(sign | kMaxBiased)};
      case 5:
        return {top, static_cast<std::uint16_t>(sign | 1)};  // the smallest normal value
      default:
        return {~std::uint64_t{0} >> 1, sign};  // the largest subnormal value
    }
  }

  // A second operand whose exponent is tied to the first: near it (for
  // cancellation and ties), or such that the result of `operation` lands
  // next to the overflow or at the edge of the subnormal range.
  enum class Tie { kProduct, kQuotient, kSum };
  ExtendedBits Partner(ExtendedBits first, Tie tie) {
    const int firstBiased = first.signAndExponent & 0x7FFF;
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

// Counts differences and reports the first few.
class Differences {
 public:
  void Check(bool same, const std::string& what) {
    if (same) return;
    if (++count_ <= 10) ADD_FAILURE() << what;
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

void CompareBinary(const char* name, Operands::Tie tie, std::uint64_t seed,
                   long double (*hardware)(long double, long double),
                   soft::Extended (*software)(soft::Extended, soft::Extended)) {
  const ExtendedEnvironment environment;
  Operands operands(seed);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    const ExtendedBits a = operands.Next();
    const ExtendedBits b = operands.Partner(a, tie);
    const ExtendedBits expected = x87::ToBits(hardware(x87::FromBits(a), x87::FromBits(b)));
    const ExtendedBits actual = soft::ToBits(software(soft::FromBits(a), soft::FromBits(b)));
    differences.Check(expected == actual, std::string(name) + " " + Show(a) + " " + Show(b) +
                                              ": unit " + Show(expected) + ", software " +
                                              Show(actual));
  }
  EXPECT_EQ(differences.Count(), 0);
}

// The unit's operations out of line, so that the compiler computes nothing
// ahead with its own arithmetic.
[[gnu::noipa]] long double HardMultiply(long double a, long double b) {
  return x87::Multiply(a, b);
}
[[gnu::noipa]] long double HardDivide(long double a, long double b) { return x87::Divide(a, b); }
[[gnu::noipa]] long double HardAdd(long double a, long double b) { return x87::Add(a, b); }

TEST(ExtendedDifferential, Multiply) {
  CompareBinary("multiply", Operands::Tie::kProduct, 1, HardMultiply, soft::Multiply);
}

TEST(ExtendedDifferential, Divide) {
  CompareBinary("divide", Operands::Tie::kQuotient, 2, HardDivide, soft::Divide);
}

TEST(ExtendedDifferential, Add) {
  CompareBinary("add", Operands::Tie::kSum, 3, HardAdd, soft::Add);
}

TEST(ExtendedDifferential, Compare) {
  const ExtendedEnvironment environment;
  Operands operands(4);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    const ExtendedBits a = operands.Next();
    // Often the same value, or the same magnitude with the other sign.
    ExtendedBits b = operands.Partner(a, Operands::Tie::kSum);
    if (operands.Below(4) == 0)
      b = {a.significand,
           static_cast<std::uint16_t>(a.signAndExponent ^ (operands.Below(2) << 15))};
    const long double x = x87::FromBits(a);
    const long double y = x87::FromBits(b);
    const soft::Extended u = soft::FromBits(a);
    const soft::Extended v = soft::FromBits(b);
    differences.Check(
        x87::IsLess(x, y) == soft::IsLess(u, v) && x87::IsGreater(x, y) == soft::IsGreater(u, v),
        "compare " + Show(a) + " " + Show(b));
  }
  EXPECT_EQ(differences.Count(), 0);
}

[[gnu::noipa]] long double HardRoundToInteger(long double a) { return x87::RoundToInteger(a); }

TEST(ExtendedDifferential, RoundToInteger) {
  const ExtendedEnvironment environment;
  Operands operands(5);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    // Mostly values with a fraction: from below one half to 2^64.
    const ExtendedBits a =
        operands.Below(4) == 0
            ? operands.Next()
            : operands.Make(kExtendedBias + operands.Between(-3, 64), operands.Significand());
    const ExtendedBits expected = x87::ToBits(HardRoundToInteger(x87::FromBits(a)));
    const ExtendedBits actual = soft::ToBits(soft::RoundToInteger(soft::FromBits(a)));
    differences.Check(expected == actual, "round to integer " + Show(a) + ": unit " +
                                              Show(expected) + ", software " + Show(actual));
  }
  EXPECT_EQ(differences.Count(), 0);
}

[[gnu::noipa]] float HardRoundToFigure(long double a, bool& overflow) {
  try {
    overflow = false;
    return x87::RoundToFigure(a);
  } catch (const EOverflow&) {
    overflow = true;
    return 0;
  }
}

float SoftRoundToFigure(soft::Extended a, bool& overflow) {
  try {
    overflow = false;
    return soft::RoundToFigure(a);
  } catch (const EOverflow&) {
    overflow = true;
    return 0;
  }
}

TEST(ExtendedDifferential, RoundToFigure) {
  const ExtendedEnvironment environment;
  Operands operands(6);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    // Mostly around the figures' range, from below the smallest subnormal
    // figure to beyond the largest.
    ExtendedBits a =
        operands.Below(4) == 0
            ? operands.Next()
            : operands.Make(kExtendedBias + operands.Between(-152, 128), operands.Significand());
    if (operands.Below(8) == 0) {
      // Within a few last places of the overflow bound 2^128 - 2^103.
      a = operands.Make(kExtendedBias + 127, 0xFFFFFF8000000000 + operands.Bits() % 9 - 4);
    }
    bool hardOverflow;
    bool softOverflow;
    const auto expected =
        std::bit_cast<std::uint32_t>(HardRoundToFigure(x87::FromBits(a), hardOverflow));
    const auto actual =
        std::bit_cast<std::uint32_t>(SoftRoundToFigure(soft::FromBits(a), softOverflow));
    differences.Check(hardOverflow == softOverflow && expected == actual,
                      "round to figure " + Show(a) + ": unit " + std::to_string(expected) +
                          (hardOverflow ? " overflow" : "") + ", software " +
                          std::to_string(actual) + (softOverflow ? " overflow" : ""));
    // The conversion operator rounds the same way, with infinities beyond.
    if (!hardOverflow) {
      differences.Check(
          std::bit_cast<std::uint32_t>(static_cast<float>(soft::FromBits(a))) == actual,
          "float conversion " + Show(a));
    }
  }
  EXPECT_EQ(differences.Count(), 0);
}

[[gnu::noipa]] long double HardFromUnsigned(std::uint64_t value) {
  return x87::FromUnsigned(value);
}
[[gnu::noipa]] long double HardFromFigure(float value) { return x87::FromFigure(value); }
[[gnu::noipa]] std::uint64_t HardToUnsigned(long double value) { return x87::ToUnsigned(value); }

TEST(ExtendedDifferential, Conversions) {
  const ExtendedEnvironment environment;
  Operands operands(7);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    const std::uint64_t integer = operands.Bits() >> operands.Between(0, 63);
    differences.Check(
        x87::ToBits(HardFromUnsigned(integer)) == soft::ToBits(soft::FromUnsigned(integer)),
        "from unsigned " + std::to_string(integer));

    const auto figureBits = static_cast<std::uint32_t>(operands.Bits());
    const auto figure = std::bit_cast<float>(figureBits);
    differences.Check(x87::ToBits(HardFromFigure(figure)) == soft::ToBits(soft::FromFigure(figure)),
                      "from figure " + std::to_string(figureBits));

    // An integral value below 2^63 back to its integer.
    const std::uint64_t small = integer >> 1;
    const ExtendedBits integral = soft::ToBits(soft::FromUnsigned(small));
    differences.Check(
        HardToUnsigned(x87::FromBits(integral)) == soft::ToUnsigned(soft::FromBits(integral)),
        "to unsigned " + std::to_string(small));

    // The parts and classes of any value.
    const ExtendedBits a = operands.Next();
    const long double x = x87::FromBits(a);
    const soft::Extended u = soft::FromBits(a);
    bool same = x87::IsNan(x) == soft::IsNan(u) && x87::IsInfinite(x) == soft::IsInfinite(u) &&
                x87::IsZero(x) == soft::IsZero(u) && x87::IsNegative(x) == soft::IsNegative(u) &&
                x87::ToBits(x87::Negate(x)) == soft::ToBits(soft::Negate(u)) &&
                x87::ToBits(x87::Absolute(x)) == soft::ToBits(soft::Absolute(u));
    if (!x87::IsNan(x) && !x87::IsInfinite(x) && !x87::IsZero(x)) {
      same = same && x87::BinaryExponent(x) == soft::BinaryExponent(u);
    }
    differences.Check(same, "parts of " + Show(a));
  }
  EXPECT_EQ(differences.Count(), 0);
}

}  // namespace
}  // namespace quorvane
