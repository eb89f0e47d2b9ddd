// Every factor of the power-of-ten tables against the exact power of ten,
// worked out here with plain big-integer arithmetic.
#include "calc/power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calc/extended_bits.h"

namespace quorvane {
namespace {

// A non-negative integer as 32-bit words, least significant first.
using BigInteger = std::vector<std::uint32_t>;

void MultiplyByTen(BigInteger& integer) {
  std::uint64_t carry = 0;
  for (std::uint32_t& word : integer) {
    const std::uint64_t product = std::uint64_t{word} * 10 + carry;
    word = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) integer.push_back(static_cast<std::uint32_t>(carry));
}

bool Bit(const BigInteger& integer, int index) {
  return ((integer[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
}

int BitLength(const BigInteger& integer) {
  int length = static_cast<int>(integer.size()) * 32;
  while (!Bit(integer, length - 1)) --length;
  return length;
}

// The integer rounded to a 64-bit significand, to nearest with ties to even,
// as the bits of a positive extended value.
ExtendedBits Nearest(const BigInteger& integer) {
  const int length = BitLength(integer);
  const int dropped = length > 64 ? length - 64 : 0;
  std::uint64_t significand = 0;
  for (int index = length - 1; index >= dropped; --index) {
    significand = (significand << 1) | (Bit(integer, index) ? 1u : 0u);
  }
  significand <<= 64 - (length - dropped);
  int exponent = dropped - (64 - (length - dropped));
  if (dropped > 0 && Bit(integer, dropped - 1)) {
    bool belowHalfIsZero = true;
    for (int index = 0; index < dropped - 1; ++index) belowHalfIsZero &= !Bit(integer, index);
    if (!belowHalfIsZero || (significand & 1) != 0) {
      if (++significand == 0) {
        significand = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
  }
  return ComposeBits(false, significand, exponent);
}

TEST(PowerOfTen, EveryFactorIsTheNearestExtendedValue) {
  // The exponents of the three tables, in the order PowerOfTenFactors gives
  // them.
  std::vector<int> exponents;
  for (int a = 0; a < 32; ++a) exponents.push_back(a);
  for (int b = 1; b <= 15; ++b) exponents.push_back(32 * b);
  for (int c = 1; c <= 9; ++c) exponents.push_back(512 * c);

  const auto factors = PowerOfTenFactors();
  ASSERT_EQ(factors.size(), exponents.size());
  BigInteger power{1};
  int powerExponent = 0;
  for (std::size_t entry = 0; entry < factors.size(); ++entry) {
    while (powerExponent < exponents[entry]) {
      MultiplyByTen(power);
      ++powerExponent;
    }
    SCOPED_TRACE("entry " + std::to_string(entry) + ", 10^" + std::to_string(powerExponent));
    const ExtendedBits expected = Nearest(power);
    const ExtendedBits actual = ToBits(factors[entry]);
    EXPECT_EQ(actual.significand, expected.significand);
    EXPECT_EQ(actual.signAndExponent, expected.signAndExponent);
  }
}

}  // namespace
}  // namespace quorvane
