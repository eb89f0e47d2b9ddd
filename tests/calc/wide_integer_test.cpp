// The plain 64-bit versions of the 128-bit integer work against the
// compiler's 128-bit type.
#include "calc/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace quorvane {
namespace {

#if defined(__SIZEOF_INT128__)

// Random operands go through the plain multiplication and division, whose results must equal those
// of the compiler's type, and DivideWide must then agree with the plain division.
__extension__ typedef unsigned __int128 Wide;

TEST(WideInteger, PlainVersionsMatchTheWideType) {
  std::mt19937_64 random(21);
  for (int i = 0; i < 2'000'000; ++i) {
    // Operands of every length, and the extremes.
    std::uint64_t a = random() >> (random() % 64);
    // The shift stays within 0 to 63, since shifting by 64 would be undefined.
    std::uint64_t b = random() >> (random() % 64);
    // Gives 2^64 - 1 down to 2^64 - 3; both operands are this large when i is a multiple of 97 *
    // 89 = 8633.
    if (i % 97 == 0) a = ~std::uint64_t{0} - (random() % 3);
    if (i % 89 == 0) b = ~std::uint64_t{0} - (random() % 3);
    const Wide product = Wide{a} * b;
    const Uint128 plain = plain::MultiplyWide(a, b);
    ASSERT_EQ(plain.high, static_cast<std::uint64_t>(product >> 64)) << a << " * " << b;
    ASSERT_EQ(plain.low, static_cast<std::uint64_t>(product)) << a << " * " << b;

    // A shift can leave b zero, which the product check covers but no division may use.
    if (b == 0) continue;
    // With high < b, the dividend stays below b * 2^64; a = 27 and b = 10 give high = 7.
    const std::uint64_t high = a % b;  // the quotient must fit 64 bits
    const std::uint64_t low = random();
    const Wide dividend = (Wide{high} << 64) | low;
    std::uint64_t remainder;
    const std::uint64_t quotient = plain::DivideWide(high, low, b, remainder);
    ASSERT_EQ(quotient, static_cast<std::uint64_t>(dividend / b))
        << high << ":" << low << " / " << b;
    ASSERT_EQ(remainder, static_cast<std::uint64_t>(dividend % b))
        << high << ":" << low << " / " << b;
    std::uint64_t nativeRemainder;
    ASSERT_EQ(DivideWide(high, low, b, nativeRemainder), quotient);
    ASSERT_EQ(nativeRemainder, remainder);
  }
}

#endif

}  // namespace
}  // namespace quorvane
