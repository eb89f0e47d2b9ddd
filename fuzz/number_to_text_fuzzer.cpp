// Any figure (the first four bytes) and any extended bit pattern (the first
// ten): a text, never an error; for a finite figure one that reads back to
// the same figure, the same through both arithmetic paths and under either
// separator.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "fuzz/fuzz_check.h"

namespace {

bool HasNumberShape(const std::string& text) {
  if (text == "INF" || text == "-INF" || text == "NAN") return true;
  std::size_t i = text[0] == '-' ? 1 : 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t fraction = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++fraction;
    if (fraction == 0 || text[i - 1] == '0') return false;  // no trailing separator or zero
  }
  if (i < text.size() && text[i] == 'E') {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t exponent = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return digits > 0 && i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(float)) {
    float figure;
    std::memcpy(&figure, data, sizeof figure);
    const std::string text = quorvane::NumberToText(figure);
    FUZZ_CHECK(!text.empty() && HasNumberShape(text));
    {
      const quorvane::ExtendedEnvironment environment;
      FUZZ_CHECK(text == quorvane::ExtendedToTextThroughArithmetic(figure, '.'));
    }
    quorvane::SetDecimalSymbol(',');
    std::string commaText = quorvane::NumberToText(figure);
    quorvane::SetDecimalSymbol('.');
    for (char& c : commaText) c = c == ',' ? '.' : c;
    FUZZ_CHECK(commaText == text);
    if (std::isfinite(figure)) {
      const auto back = static_cast<float>(quorvane::TextToNumber(text));
      FUZZ_CHECK(back == figure);
      if (figure == 0) FUZZ_CHECK(!std::signbit(back));
      FUZZ_CHECK(text.size() <= 22);
    }
  }
  if (size >= 10) {
    long double value = 0;
    std::memcpy(&value, data, 10);
    const std::string text = quorvane::NumberToText(value);
    FUZZ_CHECK(!text.empty() && text.size() <= 24);
  }
  return 0;
}
