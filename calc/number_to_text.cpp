// Extended value to field text.
#include <bit>
#include <cstdint>
#include <string>

#include "calc/exact_scaling.h"
#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "calc/power_of_ten.h"
#include "calc/soft_extended.h"

namespace quorvane {
namespace {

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
  if (!ScaleExactly(significand >> trailingZeros, exponent + trailingZeros, 18 - n, scaled)) {
    return false;
  }
  // The scaled value lies near 10^18, well inside the normal range; the
  // software arithmetic rounds it to an integer without the unit.
  const soft::Extended rounded =
      soft::RoundToInteger(soft::ComposeExtended(false, scaled.significand, scaled.exponent));
  if (!soft::IsLess(rounded, soft::FromUnsigned(kTenPower18 * 10))) return false;
  std::uint64_t v = soft::ToUnsigned(rounded);
  if (v < kTenPower17) return false;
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
  const bool negative = bits.Negative();
  const int biased = bits.BiasedExponent();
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

// The text through the extended arithmetic. Runs under an
// ExtendedEnvironment.
QUORVANE_FP_ISOLATED std::string RoundedText(Extended value, char separator) {
  if (IsNan(value)) return "NAN";
  const bool negative = IsNegative(value);
  if (IsInfinite(value)) return negative ? "-INF" : "INF";
  if (IsZero(value)) return "0";
  int n;
  const std::uint64_t digits18 = EighteenDigits(Absolute(value), n);
  return LayOut(negative, ToDecimalForm(digits18, n), separator);
}

}  // namespace

// By integer arithmetic where that applies; else through the extended
// arithmetic, under an ExtendedEnvironment of its own, which is switched only
// then.
std::string ExtendedToText(Extended value, char separator) {
  std::string text;
  if (TryTextExactly(ToBits(value), separator, text)) return text;
  const ExtendedEnvironment environment;
  return RoundedText(value, separator);
}

std::string ExtendedToTextThroughArithmetic(Extended value, char separator) {
  return RoundedText(value, separator);
}

std::string NumberToText(ExtendedNumber number) {
  return ExtendedToText(FromNumber(number), DecimalSymbol());
}

}  // namespace quorvane
