// Sweeps that compare the conversions with independent references over
// many values.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "tests/calc/figure_readback.h"

namespace quorvane {
namespace {

#if defined(QUORVANE_LONG_DOUBLE_IS_EXTENDED)
// glibc's strtold is the reference where long double is the extended format.
// Texts of at most 19 significant digits with a power of ten between -27 and
// 27 read as their exact value rounded once, the result glibc's strtold gives
// in the C locale.
TEST(NumberTextSweep, ShortTextsReadAsTheCorrectlyRoundedValue) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> digitCount(1, 19);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> power(-27, 27);
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    const int count = digitCount(random);
    for (int k = 0; k < count; ++k) digits.push_back(static_cast<char>('0' + digit(random)));
    const int p = power(random);
    // Place the separator inside the digits; half the texts carry the rest
    // of the power of ten as an exponent, the others have none.
    const int fraction = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    std::string text = digits.substr(0, static_cast<std::size_t>(count - fraction)) + "." +
                       digits.substr(static_cast<std::size_t>(count - fraction));
    if (random() % 2) text += "e" + std::to_string(p + fraction);
    if (random() % 2) text.insert(0, "-");
    const long double expected = std::strtold(text.c_str(), nullptr);
    ASSERT_EQ(TextToNumber(text), expected) << text;
  }
}
#endif

// Sampled with a stride that visits every exponent and many significands.
TEST(NumberTextSweep, ShownFiguresReadBackToThemselves) {
  std::string text;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 65537) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float figure;
    std::memcpy(&figure, &pattern, sizeof figure);
    if (!std::isfinite(figure)) continue;
    ASSERT_TRUE(ShownFigureReadsBack(figure, text)) << text << " for bits " << pattern;
  }
}

// The integer paths and the extended unit must agree bit for bit.
TEST(NumberTextSweep, IntegerAndUnitPathsAgreeOnFigures) {
  const ExtendedEnvironment environment;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 31); bits += 4099) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float figure;
    std::memcpy(&figure, &pattern, sizeof figure);
    ASSERT_EQ(ExtendedToText(figure, '.'), ExtendedToTextThroughArithmetic(figure, '.')) << pattern;
  }
}

TEST(NumberTextSweep, IntegerAndUnitPathsAgreeOnTexts) {
  const ExtendedEnvironment environment;
  std::mt19937_64 random(7);
  for (int i = 0; i < 300000; ++i) {
    // Up to 20 digits, exponents around the edge of the integer path.
    std::string text = std::to_string(random() >> (random() % 64));
    if (random() % 3 == 0) text += std::to_string(random() % 10);
    if (random() % 2) text.insert(text.size() - text.size() / 3, ".");
    // Without an exponent now and then.
    if (random() % 4 != 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    const Extended fast = TextToExtended(text, '.');
    const Extended unit = TextToExtendedThroughArithmetic(text, '.');
    ASSERT_EQ(ToBits(fast), ToBits(unit)) << text;
  }
}

}  // namespace
}  // namespace quorvane
