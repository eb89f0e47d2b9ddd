// Field text to extended value and back.
#include "calc/number_text.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

#include "calc/errors.h"
#include "calc/exact_scaling.h"
#include "calc/fp_environment.h"
#include "calc/number_text_unguarded.h"
#include "calc/power_of_ten.h"

namespace quorvane {
namespace {

std::atomic<char> decimalSymbol{'.'};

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

// A decimal form: 0.digits * 10^exponent, at most 15 digits, no trailing zero.
struct DecimalForm {
  char digits[16];
  int count;
  int exponent;
};

constexpr std::uint64_t kTenPower15 = 1000000000000000ULL;
constexpr std::uint64_t kTenPower17 = 100000000000000000ULL;
constexpr std::uint64_t kTenPower18 = 1000000000000000000ULL;

// The first estimate of the decimal exponent of a value whose binary exponent
// is e: floor(e * log10(2)) + 1, with log10(2) taken as 19728 / 2^16; the
// shift of a negative product rounds towards minus infinity.
int DecimalExponentEstimate(int e) { return ((e * 19728) >> 16) + 1; }

// The 18 leading digits of a finite magnitude other than zero, as an integer
// in [10^17, 10^18), and the decimal exponent n with
// magnitude ~ 0.d1...d18 * 10^n.
std::uint64_t EighteenDigits(Extended magnitude, int& n) {
  n = DecimalExponentEstimate(BinaryExponent(magnitude));
  Extended v = RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - n));
  // For every figure the estimate is the decimal exponent or one below it.
  // Wider extended values can be off further; they are brought into range.
  const Extended low = FromUnsigned(kTenPower17);
  const Extended high = FromUnsigned(kTenPower18 * 10);
  for (int attempt = 0; attempt < 4 && (IsLess(v, low) || !IsLess(v, high)); ++attempt) {
    n += IsLess(v, low) ? -1 : 1;
    v = RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - n));
  }
  if (!IsLess(v, FromUnsigned(kTenPower18))) {
    // One digit too many: a second rounding, whose ties go to even.
    v = RoundToInteger(Divide(v, FromUnsigned(10)));
    ++n;
  }
  std::uint64_t digits = ToUnsigned(v);
  if (digits >= kTenPower18) {  // only reachable by values wider than figures
    digits /= 10;
    ++n;
  }
  return digits;
}

// The 18 leading digits through integer arithmetic, where that applies: the
// same digits as EighteenDigits without the floating-point unit. The sign of
// the value is ignored.
bool TryEighteenDigitsExactly(std::uint64_t significand, int exponent, std::uint64_t& digits,
                              int& n) {
  n = DecimalExponentEstimate(exponent + 63);
  const int trailingZeros = std::countr_zero(significand);
  ExtendedParts scaled;
  std::uint64_t v;
  if (!ScaleExactly(significand >> trailingZeros, exponent + trailingZeros, 18 - n, scaled) ||
      !RoundToIntegerExactly(scaled, v) || v < kTenPower17 || v >= kTenPower18 * 10) {
    return false;
  }
  if (v >= kTenPower18) {
    v = DivideByTenTwice(v);
    ++n;
    if (v >= kTenPower18) return false;
  }
  digits = v;
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Rounds 18 digits half up to 15 and drops trailing zeros.
DecimalForm ToDecimalForm(std::uint64_t digits18, int n) {
  DecimalForm form;
  std::uint64_t digits15 = digits18 / 1000 + (digits18 % 1000 >= 500 ? 1 : 0);
  if (digits15 == kTenPower15) {
    digits15 /= 10;
    ++n;
  }
  // Fifteen digits, two at a time from the end; the first is never zero.
  char* position = form.digits + 15;
  for (int pair = 0; pair < 7; ++pair) {
    const auto last = static_cast<std::size_t>(digits15 % 100) * 2;
    digits15 /= 100;
    position -= 2;
    position[0] = kDigitPairs[last];
    position[1] = kDigitPairs[last + 1];
  }
  form.digits[0] = static_cast<char>('0' + digits15);
  int count = 15;
  while (form.digits[count - 1] == '0') --count;
  form.count = count;
  form.exponent = n;
  return form;
}

// A text being laid out, in place: a number's text has at most 23
// characters.
class TextBuffer {
 public:
  void Put(char c) { chars_[length_++] = c; }
  void Put(const char* from, int count) {
    for (int i = 0; i < count; ++i) chars_[length_++] = from[i];
  }
  void Fill(char c, int count) {
    for (int i = 0; i < count; ++i) chars_[length_++] = c;
  }
  void PutDecimal(int value) {
    char reversed[12];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) Put(reversed[--count]);
  }
  std::string Text() const { return std::string(chars_, length_); }

 private:
  char chars_[32];
  std::size_t length_ = 0;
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

// Checks the syntax of a number text and gathers what its value needs.
// Throws EConvertError for a text that is not a number.
NumberSyntax ReadSyntax(std::string_view text, char separator) {
  NumberSyntax syntax;
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto gather = [&syntax](char digit) {
    if (syntax.integerFits) {
      syntax.integerFits = AppendDigit(syntax.integer, static_cast<unsigned>(digit - '0'));
    }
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
  return syntax;
}

// The value where integer arithmetic gives it without the extended
// arithmetic: zero, and up to 19 digits scaled by an exact power of ten. The
// exact paths give the bits of their value, so that the value is formed only
// once, where it is returned.
bool TryExactValue(bool negative, std::uint64_t integer, std::int64_t powerOfTen,
                   ExtendedBits& value) {
  if (integer == 0) {
    value = {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
    return true;
  }
  if (powerOfTen == 0) {
    // A whole number: exact as it is.
    const int shift = std::countl_zero(integer);
    value = ComposeBits(negative, integer << shift, -shift);
    return true;
  }
  ExtendedParts parts;
  if (powerOfTen < -19 || powerOfTen > 27 ||
      !ScaleExactly(integer, 0, static_cast<int>(powerOfTen), parts)) {
    return false;
  }
  value = ComposeBits(negative, parts.significand, parts.exponent);
  return true;
}

bool TryExactValue(const NumberSyntax& syntax, ExtendedBits& value) {
  return syntax.integerFits &&
         TryExactValue(syntax.negative, syntax.integer, syntax.powerOfTen, value);
}

// The forms people type most, read in one tight pass: a sign or none, then
// 1 to 19 digits with at most one separator among or around them, and
// nothing else. Returns false, having decided nothing, for any other text,
// which then takes the general way. A space as the separator would meet the
// spaces around a number, so it always goes the general way.
bool TryShortText(std::string_view text, char separator, ExtendedBits& value) {
  if (separator == ' ') return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t integer = 0;
  int digits = 0;
  const char* separatorAt = nullptr;
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned>(*p - '0');
    if (digit <= 9) {
      integer = integer * 10 + digit;
      ++digits;
    } else if (*p == separator && separatorAt == nullptr) {
      separatorAt = p;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 19) return false;
  const std::int64_t fractionDigits = separatorAt == nullptr ? 0 : end - separatorAt - 1;
  return TryExactValue(negative, integer, -fractionDigits, value);
}

// The value through the extended unit: every digit gathered with rounding,
// then scaled through the tables. Runs under an ExtendedEnvironment.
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

// The value of a text: by integer arithmetic where that applies, else
// through the extended arithmetic, under an ExtendedEnvironment of its own
// when switchEnvironment is set.
Extended ReadNumber(std::string_view text, char separator, bool switchEnvironment) {
  ExtendedBits value;
  if (TryShortText(text, separator, value)) return FromBits(value);
  const NumberSyntax syntax = ReadSyntax(text, separator);
  if (TryExactValue(syntax, value)) return FromBits(value);
  std::optional<ExtendedEnvironment> environment;
  if (switchEnvironment) environment.emplace();
  return RoundedValue(syntax, text);
}

}  // namespace

Extended TextToExtended(std::string_view text, char separator) {
  return ReadNumber(text, separator, false);
}

namespace {

// The text of a value other than zero from its decimal form.
std::string LayOut(bool negative, const DecimalForm& form, char separator) {
  const int n = form.exponent;
  TextBuffer text;
  if (negative) text.Put('-');
  if (n > 15 || n < -3) {
    text.Put(form.digits[0]);
    if (form.count > 1) {
      text.Put(separator);
      text.Put(form.digits + 1, form.count - 1);
    }
    text.Put('E');
    if (n - 1 < 0) text.Put('-');
    text.PutDecimal(n - 1 < 0 ? 1 - n : n - 1);
  } else if (n >= 1) {
    if (form.count <= n) {
      text.Put(form.digits, form.count);
      text.Fill('0', n - form.count);
    } else {
      text.Put(form.digits, n);
      text.Put(separator);
      text.Put(form.digits + n, form.count - n);
    }
  } else {
    text.Put('0');
    text.Put(separator);
    text.Fill('0', -n);
    text.Put(form.digits, form.count);
  }
  return text.Text();
}

// The text where integer arithmetic gives it: zero and every normal value
// whose scaling is a single exact-operand rounding. Works on the bits alone.
bool TryTextExactly(ExtendedBits bits, char separator, std::string& text) {
  const bool negative = (bits.signAndExponent & 0x8000) != 0;
  const int biased = bits.signAndExponent & 0x7FFF;
  if (biased == 0 && bits.significand == 0) {
    text.assign(1, '0');
    return true;
  }
  // Normal values only.
  if (biased == 0 || biased == kExtendedMaxBiased || (bits.significand >> 63) == 0) return false;
  std::uint64_t digits18;
  int n;
  if (!TryEighteenDigitsExactly(bits.significand, biased - kExtendedBias - 63, digits18, n)) {
    return false;
  }
  text = LayOut(negative, ToDecimalForm(digits18, n), separator);
  return true;
}

// The text through the extended unit. Runs under an ExtendedEnvironment.
QUORVANE_FP_ISOLATED std::string RoundedText(Extended value, char separator) {
  if (IsNan(value)) return "NAN";
  const bool negative = IsNegative(value);
  if (IsInfinite(value)) return negative ? "-INF" : "INF";
  if (IsZero(value)) return "0";
  int n;
  const std::uint64_t digits18 = EighteenDigits(Absolute(value), n);
  return LayOut(negative, ToDecimalForm(digits18, n), separator);
}

// The text of a value: by integer arithmetic where that applies, else
// through the extended arithmetic, under an ExtendedEnvironment of its own
// when switchEnvironment is set.
std::string WriteNumber(Extended value, char separator, bool switchEnvironment) {
  std::string text;
  if (TryTextExactly(ToBits(value), separator, text)) return text;
  std::optional<ExtendedEnvironment> environment;
  if (switchEnvironment) environment.emplace();
  return RoundedText(value, separator);
}

}  // namespace

Extended TextToExtendedThroughUnit(std::string_view text, char separator) {
  return RoundedValue(ReadSyntax(text, separator), text);
}

std::string ExtendedToTextThroughUnit(Extended value, char separator) {
  return RoundedText(value, separator);
}

std::string ExtendedToText(Extended value, char separator) {
  return WriteNumber(value, separator, false);
}

char DecimalSymbol() { return decimalSymbol.load(std::memory_order_relaxed); }

void SetDecimalSymbol(char symbol) { decimalSymbol.store(symbol, std::memory_order_relaxed); }

ExtendedNumber TextToNumber(std::string_view text) {
  return ToNumber(ReadNumber(text, DecimalSymbol(), true));
}

std::string NumberToText(ExtendedNumber number) {
  return WriteNumber(FromNumber(number), DecimalSymbol(), true);
}

}  // namespace quorvane
