// The software extended arithmetic against the x86 unit: ten million random
// operations of each kind through both, compared bit for bit. The operands
// stress where the rounding is hard: subnormal values and results, values
// and results next to the overflow, exact ties, cancellation, and the
// power-of-ten factors that the conversions multiply and divide by.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "calc/bit_cast.h"
#include "calc/fp_environment.h"
#include "calc/hard_extended.h"
#include "calc/power_of_ten.h"
#include "calc/soft_extended.h"
#include "tests/calc/extended_operands.h"

namespace quorvane {
namespace {

#if defined(QUORVANE_DIFFERENTIAL_OPERATIONS)
constexpr int kOperations = QUORVANE_DIFFERENTIAL_OPERATIONS;
#else
constexpr int kOperations = 10'000'000;
#endif

std::string Show(ExtendedBits bits) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// Counts differences and reports the first few.
class Differences {
 public:
  // describe() gives the report; it runs only for a difference.
  template <typename Describe>
  void Check(bool same, Describe describe) {
    if (same) return;
    if (++count_ <= 10) ADD_FAILURE() << describe();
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
    differences.Check(expected == actual, [&] {
      return std::string(name) + " " + Show(a) + " " + Show(b) + ": unit " + Show(expected) +
             ", software " + Show(actual);
    });
  }
  EXPECT_EQ(differences.Count(), 0);
}

// The unit's operations out of line, so that the compiler computes nothing
// ahead with its own arithmetic.
QUORVANE_FP_ISOLATED long double HardMultiply(long double a, long double b) {
  return x87::Multiply(a, b);
}
QUORVANE_FP_ISOLATED long double HardDivide(long double a, long double b) {
  return x87::Divide(a, b);
}
QUORVANE_FP_ISOLATED long double HardAdd(long double a, long double b) { return x87::Add(a, b); }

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
      b = ExtendedBits::Pack(a.Negative() != (operands.Below(2) != 0), a.BiasedExponent(),
                             a.significand);
    const long double x = x87::FromBits(a);
    const long double y = x87::FromBits(b);
    const soft::Extended u = soft::FromBits(a);
    const soft::Extended v = soft::FromBits(b);
    differences.Check(
        x87::IsLess(x, y) == soft::IsLess(u, v) && x87::IsGreater(x, y) == soft::IsGreater(u, v),
        [&] { return "compare " + Show(a) + " " + Show(b); });
  }
  EXPECT_EQ(differences.Count(), 0);
}

QUORVANE_FP_ISOLATED long double HardRoundToInteger(long double a) {
  return x87::RoundToInteger(a);
}

TEST(ExtendedDifferential, RoundToInteger) {
  const ExtendedEnvironment environment;
  Operands operands(5);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    // Mostly values with a fraction: from below one half to 2^64.
    const ExtendedBits a = operands.Below(4) == 0
                               ? operands.Next()
                               : operands.Random(kExtendedBias - 3, kExtendedBias + 64);
    const ExtendedBits expected = x87::ToBits(HardRoundToInteger(x87::FromBits(a)));
    const ExtendedBits actual = soft::ToBits(soft::RoundToInteger(soft::FromBits(a)));
    differences.Check(expected == actual, [&] {
      return "round to integer " + Show(a) + ": unit " + Show(expected) + ", software " +
             Show(actual);
    });
  }
  EXPECT_EQ(differences.Count(), 0);
}

QUORVANE_FP_ISOLATED float HardRoundToFigure(long double a, bool& overflow) {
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
    ExtendedBits a = operands.Below(4) == 0
                         ? operands.Next()
                         : operands.Random(kExtendedBias - 152, kExtendedBias + 128);
    if (operands.Below(8) == 0) {
      // Within a few last places of the overflow bound 2^128 - 2^103.
      a = operands.Make(kExtendedBias + 127, 0xFFFFFF8000000000 + operands.Bits() % 9 - 4);
    }
    bool hardOverflow;
    bool softOverflow;
    const auto expected = BitCast<std::uint32_t>(HardRoundToFigure(x87::FromBits(a), hardOverflow));
    const auto actual = BitCast<std::uint32_t>(SoftRoundToFigure(soft::FromBits(a), softOverflow));
    differences.Check(hardOverflow == softOverflow && expected == actual, [&] {
      return "round to figure " + Show(a) + ": unit " + std::to_string(expected) +
             (hardOverflow ? " overflow" : "") + ", software " + std::to_string(actual) +
             (softOverflow ? " overflow" : "");
    });
    // The conversion operator rounds the same way, with infinities beyond.
    if (!hardOverflow) {
      differences.Check(BitCast<std::uint32_t>(static_cast<float>(soft::FromBits(a))) == actual,
                        [&] { return "float conversion " + Show(a); });
    }
  }
  EXPECT_EQ(differences.Count(), 0);
}

QUORVANE_FP_ISOLATED long double HardFromUnsigned(std::uint64_t value) {
  return x87::FromUnsigned(value);
}
QUORVANE_FP_ISOLATED long double HardFromFigure(float value) { return x87::FromFigure(value); }
QUORVANE_FP_ISOLATED std::uint64_t HardToUnsigned(long double value) {
  return x87::ToUnsigned(value);
}

// Zero and the binary exponent as the unit itself finds them, by a
// comparison and by fxtract, independently of how the core reads the bits.
QUORVANE_FP_ISOLATED bool HardIsZero(long double value) { return value == 0.0L; }
QUORVANE_FP_ISOLATED int HardBinaryExponent(long double value) {
  long double significand;
  long double exponent;
  asm("fxtract" : "=t"(significand), "=u"(exponent) : "0"(value));
  static_cast<void>(significand);
  return static_cast<int>(exponent);
}

TEST(ExtendedDifferential, Conversions) {
  const ExtendedEnvironment environment;
  Operands operands(7);
  Differences differences;
  for (int i = 0; i < kOperations; ++i) {
    const std::uint64_t integer = operands.Bits() >> operands.Between(0, 63);
    differences.Check(
        x87::ToBits(HardFromUnsigned(integer)) == soft::ToBits(soft::FromUnsigned(integer)),
        [&] { return "from unsigned " + std::to_string(integer); });

    const auto figureBits = static_cast<std::uint32_t>(operands.Bits());
    const auto figure = BitCast<float>(figureBits);
    differences.Check(x87::ToBits(HardFromFigure(figure)) == soft::ToBits(soft::FromFigure(figure)),
                      [&] { return "from figure " + std::to_string(figureBits); });

    // An integral value below 2^63 back to its integer.
    const std::uint64_t small = integer >> 1;
    const ExtendedBits integral = soft::ToBits(soft::FromUnsigned(small));
    differences.Check(
        HardToUnsigned(x87::FromBits(integral)) == soft::ToUnsigned(soft::FromBits(integral)),
        [&] { return "to unsigned " + std::to_string(small); });

    // The parts and classes of any value.
    const ExtendedBits a = operands.Next();
    const long double x = x87::FromBits(a);
    const soft::Extended u = soft::FromBits(a);
    bool same = x87::IsNan(x) == soft::IsNan(u) && x87::IsInfinite(x) == soft::IsInfinite(u) &&
                HardIsZero(x) == soft::IsZero(u) && x87::IsNegative(x) == soft::IsNegative(u) &&
                x87::ToBits(x87::Negate(x)) == soft::ToBits(soft::Negate(u)) &&
                x87::ToBits(x87::Absolute(x)) == soft::ToBits(soft::Absolute(u));
    if (!x87::IsNan(x) && !x87::IsInfinite(x) && !HardIsZero(x)) {
      same = same && HardBinaryExponent(x) == soft::BinaryExponent(u);
    }
    differences.Check(same, [&] { return "parts of " + Show(a); });
  }
  EXPECT_EQ(differences.Count(), 0);
}

}  // namespace
}  // namespace quorvane
