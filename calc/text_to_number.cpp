// Field text to extended value.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "calc/exact_scaling.h"
#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "calc/power_of_ten.h"

namespace quorvane {
namespace {

[[noreturn]] void ThrowNotANumber(std::string_view text) {
  static constexpr std::string_view kBefore = "'";
  static constexpr std::string_view kAfter = "' ist kein gültiger Gleitkommawert";
  std::string message;
  message.reserve(kBefore.size() + text.size() + kAfter.size());
  message.append(kBefore).append(text).append(kAfter);
  throw EConvertError(std::move(message));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// integer = integer * 10 + digit, when the result stays below 2^64; returns
// false, leaving integer as it was, when it would not.
bool AppendDigit(std::uint64_t& integer, unsigned digit) {
  constexpr std::uint64_t kLimit = UINT64_MAX / 10;
  if (integer > kLimit || (integer == kLimit && digit > UINT64_MAX % 10)) return false;
  integer = integer * 10 + digit;
  return true;
}

// The digits of a number text read as one integer, the separator ignored:
// m = m * 10 + digit, each step rounded to extended precision. Exact in
// 64-bit integers for as long as it stays below 2^64, then extended.
class DigitAccumulator {
 public:
  // Returns false when the value overflows the extended range.
  bool Add(unsigned digit) {
    if (!wide_) {
      if (AppendDigit(integer_, digit)) return true;
      wide_ = true;
      extended_ = FromUnsigned(integer_);
    }
    extended_ = quorvane::Add(Multiply(extended_, FromUnsigned(10)), FromUnsigned(digit));
    return !IsInfinite(extended_);
  }

  Extended Value() const { return wide_ ? extended_ : FromUnsigned(integer_); }

 private:
  std::uint64_t integer_ = 0;
  Extended extended_ = FromUnsigned(0);
  bool wide_ = false;
};

// What the syntax pass finds in a valid number text.
struct NumberSyntax {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::int64_t powerOfTen = 0;  // the exponent less the number of fraction digits
  // All digits read as one integer, while that fits 64 bits.
  std::uint64_t integer = 0;
  bool integerFits = true;
};

// Whether the digits of both parts, read as one integer, stay below 2^64.
bool DigitsFit(std::string_view integerDigits, std::string_view fractionDigits) {
  std::uint64_t integer = 0;
  for (std::string_view part : {integerDigits, fractionDigits}) {
    for (char digit : part) {
      if (!AppendDigit(integer, static_cast<unsigned>(digit - '0'))) return false;
    }
  }
  return true;
}

// Checks the syntax of a number text and gathers what its value needs, in
// one pass. Throws EConvertError for a text that is not a number. Inlined,
// so that the common texts take no call on their way to the exact value.
[[gnu::always_inline]] inline NumberSyntax ReadSyntax(std::string_view text, char separator) {
  NumberSyntax syntax;
  const char* p = text.data();
  const char* const end = p + text.size();
  // The digits are gathered without a check on each: up to 19 digits always
  // fit 64 bits, and longer runs are looked at again below.
  std::uint64_t integer = 0;
  const auto gather = [&integer](char digit) {
    integer = integer * 10 + static_cast<unsigned>(digit - '0');
  };

  while (p != end && *p == ' ') ++p;
  if (p != end && (*p == '+' || *p == '-')) {
    syntax.negative = *p == '-';
    ++p;
  }
  const char* const numberStart = p;
  for (; p != end && IsDigit(*p); ++p) gather(*p);
  syntax.integerDigits = std::string_view(numberStart, static_cast<std::size_t>(p - numberStart));
  if (p != end && *p == separator) {
    ++p;
    const char* const fractionStart = p;
    for (; p != end && IsDigit(*p); ++p) gather(*p);
    syntax.fractionDigits =
        std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
  }
  if (p == numberStart) ThrowNotANumber(text);

  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponentNegative = *p == '-';
      ++p;
    }
    // Reading stops after the digit that brings the exponent to 500 or more;
    // any digit after it is left over and makes the text invalid.
    for (; p != end && IsDigit(*p) && exponent < 500; ++p) exponent = exponent * 10 + (*p - '0');
    if (exponentNegative) exponent = -exponent;
  }

  while (p != end && *p == ' ') ++p;
  if (p != end) ThrowNotANumber(text);
  syntax.powerOfTen = exponent - static_cast<std::int64_t>(syntax.fractionDigits.size());
  syntax.integer = integer;
  // Leading zeros keep a longer run exact; it is read again with a check on
  // each digit.
  if (syntax.integerDigits.size() + syntax.fractionDigits.size() > 19) {
    syntax.integerFits = DigitsFit(syntax.integerDigits, syntax.fractionDigits);
  }
  return syntax;
}

// The value where integer arithmetic gives it without the extended
// arithmetic: zero, and up to 64 bits of digits scaled by an exact power of
// ten. The exact paths give the bits of their value, so that the value is
// formed only once, where it is returned.
bool TryExactValue(const NumberSyntax& syntax, ExtendedBits& value) {
  if (!syntax.integerFits) return false;
  const std::uint64_t integer = syntax.integer;
  if (integer == 0) {
    value = ExtendedBits::Pack(syntax.negative, 0, 0);
    return true;
  }
  const std::int64_t powerOfTen = syntax.powerOfTen;
  if (powerOfTen == 0) {
    // A whole number: exact as it is.
    const int shift = std::countl_zero(integer);
    value = ComposeBits(syntax.negative, integer << shift, -shift);
    return true;
  }
  ExtendedParts parts;
  if (powerOfTen < -19 || powerOfTen > 27 ||
      !ScaleExactly(integer, 0, static_cast<int>(powerOfTen), parts)) {
    return false;
  }
  value = ComposeBits(syntax.negative, parts.significand, parts.exponent);
  return true;
}

// The value through the extended arithmetic: every digit gathered with
// rounding, then scaled through the tables. Runs under an
// ExtendedEnvironment.
QUORVANE_FP_ISOLATED Extended RoundedValue(const NumberSyntax& syntax, std::string_view text) {
  DigitAccumulator digits;
  for (std::string_view part : {syntax.integerDigits, syntax.fractionDigits}) {
    for (char digit : part) {
      if (!digits.Add(static_cast<unsigned>(digit - '0'))) ThrowNotANumber(text);
    }
  }
  Extended value = digits.Value();
  if (!IsZero(value)) {
    value = ScaleByPowerOfTen(value, syntax.powerOfTen);
    if (IsInfinite(value)) ThrowNotANumber(text);
  }
  return syntax.negative ? Negate(value) : value;
}

}  // namespace

// By integer arithmetic where that applies; else through the extended
// arithmetic, under an ExtendedEnvironment of its own, which is switched only
// then.
Extended TextToExtended(std::string_view text, char separator) {
  const NumberSyntax syntax = ReadSyntax(text, separator);
  ExtendedBits value;
  if (TryExactValue(syntax, value)) return FromBits(value);
  const ExtendedEnvironment environment;
  return RoundedValue(syntax, text);
}

Extended TextToExtendedThroughArithmetic(std::string_view text, char separator) {
  return RoundedValue(ReadSyntax(text, separator), text);
}

ExtendedNumber TextToNumber(std::string_view text) {
  return ToNumber(TextToExtended(text, DecimalSymbol()));
}

}  // namespace quorvane
