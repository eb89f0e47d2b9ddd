// The same bits and digits on every processor and with either arithmetic:
// long random streams of operations, conversions and calculations, each
// folded into one hash. The expected hashes were taken from a build on the
// x86 unit; a build that computes anything differently fails here. On a
// failure the test prints the hash it got, by section.
//
// Each expected hash is the value this test printed in a build with
// -DQUORVANE_X87_EXTENDED=ON on x86-64, where the x86 unit itself computes.
// It may be taken again only from such a build, and only when the stream of
// inputs of that section changes on purpose (its seed, its count or its mix
// of inputs); never because a change of the core makes the hash differ.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "calc/bit_cast.h"
#include "calc/errors.h"
#include "calc/extended.h"
#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "calc/weapon_output.h"
#include "tests/calc/extended_operands.h"

namespace quorvane {
namespace {

// FNV-1a over 64 bits.
class Hash {
 public:
  void Add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) AddByte(static_cast<unsigned char>(value >> (8 * i)));
  }
  void Add(ExtendedBits bits) {
    Add(bits.significand);
    Add(bits.signAndExponent);
  }
  void Add(const std::string& text) {
    for (char c : text) AddByte(static_cast<unsigned char>(c));
    AddByte(0);
  }
  std::uint64_t Value() const { return value_; }

 private:
  void AddByte(unsigned char byte) { value_ = (value_ ^ byte) * 0x100000001B3; }
  std::uint64_t value_ = 0xCBF29CE484222325;
};

constexpr int kOperations = 200'000;

// Expected hash: printed by this test in the x86-unit build (see above).
TEST(SameBitsEverywhere, Arithmetic) {
  const ExtendedEnvironment environment;
  Operands operands(11);
  Hash hash;
  for (int i = 0; i < kOperations; ++i) {
    const ExtendedBits a = operands.Next();
    const Extended x = FromBits(a);
    hash.Add(ToBits(Multiply(x, FromBits(operands.Partner(a, Operands::Tie::kProduct)))));
    hash.Add(ToBits(Divide(x, FromBits(operands.Partner(a, Operands::Tie::kQuotient)))));
    const Extended y = FromBits(operands.Partner(a, Operands::Tie::kSum));
    hash.Add(ToBits(Add(x, y)));
    hash.Add((IsLess(x, y) ? 1u : 0u) | (IsGreater(x, y) ? 2u : 0u));
    hash.Add(ToBits(RoundToInteger(x)));
    const Extended nearFigures =
        FromBits(operands.Random(kExtendedBias - 152, kExtendedBias + 128));
    try {
      hash.Add(BitCast<std::uint32_t>(RoundToFigure(nearFigures)));
    } catch (const EOverflow&) {
      hash.Add("overflow");
    }
  }
  EXPECT_EQ(hash.Value(), std::uint64_t{0x1D47A5B746B8A004}) << std::hex << hash.Value();
}

// Texts of every kind: short and long digit strings, any exponent, and now
// and then a character that makes the text invalid.
std::string RandomText(Operands& operands) {
  static constexpr char kOdd[] = " +-e,x";
  std::string text;
  if (operands.Below(4) == 0) text += operands.Below(2) == 0 ? "-" : "+";
  const int digits = operands.Below(4) == 0 ? operands.Between(20, 60) : operands.Between(1, 19);
  const int point = operands.Between(0, digits);
  for (int i = 0; i < digits; ++i) {
    if (i == point) text += '.';
    text += static_cast<char>('0' + operands.Below(10));
  }
  if (operands.Below(2) == 0) {
    const int exponent =
        operands.Below(3) == 0 ? operands.Between(-5000, 5000) : operands.Between(-60, 60);
    text += "e" + std::to_string(exponent);
  }
  if (operands.Below(20) == 0) {
    const auto at = static_cast<std::size_t>(operands.Below(text.size() + 1));
    text.insert(at, 1, kOdd[static_cast<std::size_t>(operands.Below(sizeof kOdd - 1))]);
  }
  return text;
}

// Expected hash: printed by this test in the x86-unit build (see above).
TEST(SameDigitsEverywhere, TextToNumber) {
  Operands operands(12);
  Hash hash;
  for (int i = 0; i < kOperations; ++i) {
    const std::string text = RandomText(operands);
    try {
      hash.Add(ToBits(FromNumber(TextToNumber(text))));
    } catch (const EConvertError& error) {
      hash.Add(error.Message());
    }
  }
  EXPECT_EQ(hash.Value(), std::uint64_t{0x2EB0A425F5E9A972}) << std::hex << hash.Value();
}

// Expected hash: printed by this test in the x86-unit build (see above).
TEST(SameDigitsEverywhere, NumberToText) {
  const ExtendedEnvironment environment;
  Operands operands(13);
  Hash hash;
  for (int i = 0; i < kOperations; ++i) {
    // Every kind of figure, and extended values of every kind.
    hash.Add(ExtendedToText(FromFigure(BitCast<float>(static_cast<std::uint32_t>(operands.Bits()))),
                            '.'));
    hash.Add(ExtendedToText(FromBits(operands.Next()), ','));
  }
  EXPECT_EQ(hash.Value(), std::uint64_t{0xB600AEBD0B852797}) << std::hex << hash.Value();
}

// Expected hash: printed by this test in the x86-unit build (see above).
TEST(SameDigitsEverywhere, Calculation) {
  Operands operands(14);
  Hash hash;
  for (int i = 0; i < kOperations / 20; ++i) {
    std::array<std::string, 24> fields;
    fields.fill("0");
    const int rows = operands.Between(1, 8);
    for (int k = 0; k < rows * 3; ++k) {
      auto& field = fields[static_cast<std::size_t>(k)];
      if (operands.Below(3) == 0) {
        field = RandomText(operands);
      } else {
        field = std::to_string(operands.Below(100000));
        field += "." + std::to_string(operands.Below(1000));
      }
    }
    try {
      for (const std::string& text : CalculateOutputs(fields)) hash.Add(text);
    } catch (const Exception& error) {
      hash.Add(error.Message());
    }
  }
  EXPECT_EQ(hash.Value(), std::uint64_t{0xDA03D76D57BA2032}) << std::hex << hash.Value();
}

}  // namespace
}  // namespace quorvane
