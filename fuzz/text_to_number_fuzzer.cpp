// Any text: either a finite value, the same through both arithmetic paths and
// under either separator, or EConvertError naming the whole unchanged text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "calc/fp_environment.h"
#include "calc/number_text.h"
#include "calc/number_text_with_separator.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr long double kFigureOverflowBound = 0x1.FFFFFFp+127L;

struct Outcome {
  bool accepted;
  long double value;
};

Outcome Convert(const std::string& text) {
  try {
    return {true, quorvane::TextToNumber(text)};
  } catch (const quorvane::EConvertError& error) {
    FUZZ_CHECK(error.Message() == "'" + text + "' ist kein gültiger Gleitkommawert");
    return {false, 0};
  }
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Swaps "." and "," so that a text keeps its meaning under the other separator.
std::string SwapSeparators(std::string text) {
  for (char& c : text) {
    if (c == '.') {
      c = ',';
    } else if (c == ',') {
      c = '.';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  quorvane::SetDecimalSymbol('.');
  const Outcome outcome = Convert(text);
  quorvane::SetDecimalSymbol(',');
  const Outcome swapped = Convert(SwapSeparators(text));
  quorvane::SetDecimalSymbol('.');

  FUZZ_CHECK(outcome.accepted == swapped.accepted);
  if (!outcome.accepted) return 0;
  FUZZ_CHECK(std::isfinite(outcome.value));
  FUZZ_CHECK(SameBits(outcome.value, swapped.value));
  {
    const quorvane::ExtendedEnvironment environment;
    FUZZ_CHECK(SameBits(outcome.value,
                        quorvane::ToNumber(quorvane::TextToExtendedThroughArithmetic(text, '.'))));
  }

  // A value that fits a figure shows as a text that reads back to it.
  if (std::fabs(outcome.value) < kFigureOverflowBound) {
    const auto figure = static_cast<float>(outcome.value);
    const auto back = static_cast<float>(quorvane::TextToNumber(quorvane::NumberToText(figure)));
    FUZZ_CHECK(back == figure);
  }
  return 0;
}
