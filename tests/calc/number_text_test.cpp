#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "calc/errors.h"
#include "tests/calc/extended_value.h"

namespace quorvane {
namespace {

// Restores the separator whatever a test sets.
class SeparatorTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSymbol('.'); }
};

std::string NotANumberMessage(const std::string& text) {
  return "'" + text + "' ist kein gültiger Gleitkommawert";
}

// Expects text to be rejected with the message that names it unchanged.
void ExpectRejected(const std::string& text) {
  try {
    const long double value = Widen(TextToNumber(text));
    ADD_FAILURE() << "accepted [" << text << "] as " << static_cast<double>(value);
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), NotANumberMessage(text));
  }
}

struct Reading {
  std::string text;
  long double value;
};

using TextToNumberTest = SeparatorTest;

TEST_F(TextToNumberTest, ReadsValidTextsExactly) {
  const std::string megabyteZeros(10u << 20, '0');
  const std::string megabyteSpaces(10u << 20, ' ');
  const Reading readings[] = {
      {"12.5", 12.5L},
      {" 7 ", 7},
      {" 12.5 ", 12.5L},
      {"12.5   ", 12.5L},
      {"+3", 3},
      {"1.", 1},
      {".5", 0.5L},
      {".", 0},
      {"+.", 0},
      {".e5", 0},
      {"2.5e-1", 0.25L},
      {"1E3", 1000},
      {"1e+03", 1000},
      {"1e", 1},
      {"1e+", 1},
      {"1e-", 1},
      {"1e0000000000005", 100000},
      {"-6", -6},
      // The nearest extended value, not the nearest double.
      {"0.1", 0xC.CCCCCCCCCCCCCCDp-7L},
      // Digits beyond 2^64 are gathered with rounding.
      {"12345678901234567890123", 12345678901234567889920.0L},
      {"34028235E31", 340282350000000000000483344729602260992.0L},
      {"1e-4951", 0},
      {"1e-4999", 0},
      // 5120 or more fraction digits scale straight to zero.
      {"0." + std::string(5200, '0') + "1", 0},
      // The digits as one integer stay in range: about 1.
      {"0." + std::string(4932, '9'), 1},
      // Leading zeros keep the integer at zero however many there are.
      {megabyteZeros + "1", 1},
      {"0." + megabyteZeros + "1", 0},
      {"1e" + megabyteZeros + "3", 1000},
      {megabyteSpaces + "2" + megabyteSpaces, 2},
      // At the edge of the integer paths: 19 digits always fit 64 bits, 20
      // digits only up to 18446744073709551615, and beyond that every further
      // digit is gathered with a rounding. These values were worked out from
      // the exact decimal values, outside this code: gathered digit by digit
      // with each step rounded to a 64-bit significand (ties to even), then
      // scaled by the exact power of ten with one more rounding.
      // 19 digits:
      {"9999999999999999999", 9999999999999999999.0L},
      {"999999999.9999999999", 0xE.E6B27FFFFFFFFFEp+26L},
      {"9999999999999999999e8", 0xC.ECB8F27F4200F39p+86L},
      {"9999999999999999999e-27", 0xA.BCC77118461CEFCp-30L},
      // 20 digits that fit 64 bits, the largest of them:
      {"18446744073709551615", 18446744073709551615.0L},
      {"1844674407370955161.5", 0xC.CCCCCCCCCCCCCCCp+57L},
      {"18446744073709551615e7", 0x9.8967FFFFFFFFFFFp+84L},
      {"18446744073709551615e-19", 0xE.C1E4A7DB69561A4p-3L},
      // More than 20 digits, the leading zeros among them: still exact.
      {"000018446744073709551615", 18446744073709551615.0L},
      {"0.0000000000000000000000125e24", 12.5L},
      // 20 digits beyond 64 bits:
      {"18446744073709551616", 0x1p64L},
      {"99999999999999999999", 1e20L},
      {"-99999999999999999999", -1e20L},
      {"9999999999999999999.9", 1e19L},
      {"99999999999999999999e7", 1e27L},
      {"99999999999999999999e-20", 1},
      // Here gathering with rounding ends one last place below the exact
      // value rounded once (...326p+63): the twentieth digit must not be
      // read exactly.
      {"75518380056317499693", 0x8.300E5D186B7F325p+63L},
      {"755183800563.17499693", 0xA.FD47650F32CCC98p+36L},
      {"75518380056317499693e5", 0xC.7E53EACD6306F62p+79L},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.text.substr(0, 40) + ", " + std::to_string(reading.text.size()) +
                 " characters");
    long double value = 0;
    ASSERT_NO_THROW(value = Widen(TextToNumber(reading.text)));
    EXPECT_EQ(value, reading.value);
  }
}

TEST_F(TextToNumberTest, KeepsTheSignOfZero) {
  for (const char* text : {"-0", "-0.0", "-.", "-.e5", "-0e-4999"}) {
    SCOPED_TRACE(text);
    const long double value = Widen(TextToNumber(text));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(std::signbit(value));
  }
  EXPECT_FALSE(std::signbit(Widen(TextToNumber("0"))));
}

TEST_F(TextToNumberTest, ReadsTheExponentUpTo500AndNoFurther) {
  const long double near500 = Widen(TextToNumber("1e0500"));
  EXPECT_GT(near500, 9.9e499L);
  EXPECT_LT(near500, 1.01e500L);
  EXPECT_EQ(Widen(TextToNumber("1e0499")), Widen(TextToNumber("1e499")));
  // The largest power of ten that fits, through three rounded factors.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.23Le", Widen(TextToNumber("1e4932")));
  EXPECT_STREQ(digits, "1.00000000000000000000602e+4932");
}

// Each rejected with the message that holds the whole text unchanged.
TEST_F(TextToNumberTest, RejectsTextsThatAreNotNumbers) {
  const std::string megabyteSpaces(10u << 20, ' ');
  const std::string texts[] = {
      "",
      " ",
      "   ",
      "+",
      "-",
      "e5",
      "-e5",
      "E",
      "\t1",
      "1\t",
      "- 5",
      "1 000",
      "5 e3",
      "5e 3",
      "--5",
      "+-5",
      "5-",
      "1e+-5",
      "1,5",
      "1.000,5",
      "1.5.0",
      "INF",
      "NAN",
      "0x10",
      "$10",
      "1e5.5",
      "12abc",
      "1e5 5",
      "1\xC2\xA0",
      "\xC2\xA0\x31",  // a no-break space before 1
      "1\n",
      "１",
      "abc",
      " 1,5 ",
      "<b>x</b> &amp; %s %d '",
      "\xFF\xFE invalid UTF-8 \xC3",
      // A NUL inside the text.
      std::string("1\0"
                  "2",
                  3),
      // 1e4999 is read whole but overflows; 1e5000 leaves its last digit over.
      "1e4999",
      "1e5000",
      "1e-5000",
      "1.19e4932",
      "1e50000",
      // 4933 nines as one integer exceed the largest extended value even
      // though the fraction would bring the value back into range.
      "0." + std::string(4933, '9'),
      std::string(5000, '9'),
      "1." + std::string(5000, '0'),
      std::string(10u << 20, '7'),
      std::string(10u << 20, 'x'),
      megabyteSpaces + "1 2",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40) + ", " + std::to_string(text.size()) + " characters");
    ExpectRejected(text);
  }
}

TEST_F(TextToNumberTest, UsesTheCurrentSeparatorOnly) {
  SetDecimalSymbol(',');
  EXPECT_EQ(DecimalSymbol(), ',');
  EXPECT_EQ(Widen(TextToNumber("12,5")), 12.5L);
  EXPECT_EQ(Widen(TextToNumber(",")), 0);
  ExpectRejected("12.5");
  ExpectRejected("1.000,5");
  SetDecimalSymbol('.');
  ExpectRejected("12,5");
}

// The separator is taken where the grammar looks for it, even when it is a
// character that has another meaning elsewhere in a text.
TEST_F(TextToNumberTest, ReadsUnderSeparatorsThatAlsoMeanSomethingElse) {
  struct Case {
    char separator;
    const char* text;
    long double value;
  };
  const Case valid[] = {
      {' ', "1 5", 1.5L},  {' ', " 7 ", 7},     {'e', "1e5", 1.5L},    {'e', "1e5e2", 150},
      {'e', "1e5e", 1.5L}, {'e', "1ee5", 1e5L}, {'e', "e", 0},         {'-', "-1-5", -1.5L},
      {'-', "--5", -0.5L}, {'-', "--", 0},      {'+', "1+5", 1.5L},    {'+', "++", 0},
      {'5', "55", 55},     {'0', "10", 10},     {',', "-,25", -0.25L}, {',', "1,5E1", 15},
  };
  for (const Case& c : valid) {
    SetDecimalSymbol(c.separator);
    SCOPED_TRACE(std::string("[") + c.text + "] with separator [" + c.separator + "]");
    long double value = 0;
    ASSERT_NO_THROW(value = Widen(TextToNumber(c.text)));
    EXPECT_EQ(value, c.value);
  }
  // A sign comes before the separator, and spaces before either.
  const std::pair<char, const char*> invalid[] = {
      {' ', " "},    {' ', "1 5 5"}, {' ', "1  5 "}, {'e', "1e5e5e"}, {'-', "-"},
      {'-', "1-5-"}, {'+', "+"},     {'+', "+++"},   {'5', "5.5"},    {'0', "1 0 "},
  };
  for (const auto& [separator, text] : invalid) {
    SetDecimalSymbol(separator);
    SCOPED_TRACE(std::string("separator [") + separator + "]");
    ExpectRejected(text);
  }
}

struct Showing {
  float figure;
  const char* text;
};

using NumberToTextTest = SeparatorTest;

TEST_F(NumberToTextTest, ShowsFiguresWithFifteenDigits) {
  const Showing showings[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {100, "100"},
      {12.5f, "12.5"},
      {37.5f, "37.5"},
      {-6, "-6"},
      {1125, "1125"},
      {0.1f, "0.100000001490116"},
      {0.3f, "0.300000011920929"},
      {1.0f / 3, "0.333333343267441"},
      {0.001f, "0.00100000004749745"},
      {0.00011f, "0.000110000000859145"},
      {0.0001f, "9.99999974737875E-5"},
      {-0.0001f, "-9.99999974737875E-5"},
      {123456792, "123456792"},
      {562949953421312.0f, "562949953421312"},
      {1125899906842624.0f, "1.12589990684262E15"},
      {1e16f, "1.00000002725642E16"},
      {0x1.FFFFFEp127f, "3.40282346638529E38"},
      {-0x1.FFFFFEp127f, "-3.40282346638529E38"},
      {0x1p-149f, "1.40129846432482E-45"},
      {3.3333334922790527f, "3.33333349227905"},
      {0.800000011920929f, "0.800000011920929"},
      {1.0000001192092896f, "1.00000011920929"},
      {1e20f, "1.00000002004088E20"},
      {1e15f, "999999986991104"},
      // 18 leading digits 624448909236115500 round up to ...116.
      {624448909236115499826492211200.0f, "6.24448909236116E29"},
      // The second rounding: 19 digits divided by ten leave a tie that goes
      // to the even 18-digit number.
      {0.001000351388938724994659423828125f, "0.00100035138893873"},
  };
  for (const Showing& showing : showings) {
    SCOPED_TRACE(showing.text);
    EXPECT_EQ(NumberToText(showing.figure), showing.text);
  }
}

TEST_F(NumberToTextTest, ShowsInfinitiesAndNan) {
  EXPECT_EQ(NumberToText(INFINITY), "INF");
  EXPECT_EQ(NumberToText(-INFINITY), "-INF");
  EXPECT_EQ(NumberToText(NAN), "NAN");
  EXPECT_EQ(NumberToText(-NAN), "NAN");
}

TEST_F(NumberToTextTest, WritesTheCurrentSeparator) {
  SetDecimalSymbol(',');
  EXPECT_EQ(NumberToText(12.5f), "12,5");
  EXPECT_EQ(NumberToText(0.0001f), "9,99999974737875E-5");
  EXPECT_EQ(NumberToText(1125899906842624.0f), "1,12589990684262E15");
  EXPECT_EQ(NumberToText(100.0f), "100");
}

TEST_F(NumberToTextTest, ShowsExtendedValuesBeyondFiguresWithoutFailing) {
  // Not figures, so no digit rule binds them, but they must read back.
  const ExtendedNumber values[] = {
      TextToNumber("1e300"),
      TextToNumber("-1e-300"),
      TextToNumber("1e4932"),
      TextToNumber("1e-4940"),
      TextToNumber("9.999999999999999999e999"),
      ToNumber(FromBits({~std::uint64_t{0}, 0x7FFE})),  // the largest finite value
      ToNumber(FromBits({1, 0})),                       // the smallest subnormal value
  };
  for (const ExtendedNumber value : values) {
    const std::string text = NumberToText(value);
    SCOPED_TRACE(text);
    const long double back = Widen(TextToNumber(text));
    const long double exact = Widen(value);
    // 15 digits, or half the spacing of the subnormal values.
    EXPECT_LE(std::fabs(back - exact), std::fabs(exact) * 1e-14L + 0x1p-16445L);
  }
}

}  // namespace
}  // namespace quorvane
