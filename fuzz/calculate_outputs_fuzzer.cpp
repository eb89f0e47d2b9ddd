// Any form (the input split at line breaks into up to 24 field texts, the rest
// "0"): either the three texts that a step-by-step model of the calculation
// gives, or the error that model meets first: EConvertError naming the text,
// or EOverflow. Nothing else may leave the calculation.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/weapon_output.h"
#include "fuzz/fuzz_check.h"

namespace {

using Fields = std::array<std::string, 24>;

constexpr long double kFigureOverflowBound = 0x1.FFFFFFp+127L;

struct Expected {
  enum Kind { kOutputs, kConvertError, kOverflow } kind;
  std::array<std::string, 3> outputs;
  std::string message;
};

std::optional<float> Figure(long double value) {
  if (!(std::fabs(value) < kFigureOverflowBound)) return std::nullopt;
  return static_cast<float>(value);
}

// The calculation built from the public conversions, one step at a time.
// The process runs in the default x87 mode: 64-bit precision, to nearest.
Expected Model(const Fields& fields) {
  const Expected overflow{Expected::kOverflow, {}, "Gleitkommaüberlauf"};
  float outputs[8];
  for (int weapon = 0; weapon < 8; ++weapon) {
    float row[3];
    for (int column = 0; column < 3; ++column) {
      const std::string& text = fields[static_cast<std::size_t>(weapon * 3 + column)];
      long double value;
      try {
        value = quorvane::TextToNumber(text);
      } catch (const quorvane::EConvertError& error) {
        return {Expected::kConvertError, {}, error.Message()};
      }
      const std::optional<float> figure = Figure(value);
      if (!figure) return overflow;
      row[column] = *figure;
    }
    if (row[1] > 0) {
      const std::optional<float> output =
          Figure(static_cast<long double>(row[0]) * row[2] / row[1]);
      if (!output) return overflow;
      outputs[weapon] = *output;
    } else {
      outputs[weapon] = 0;
    }
  }
  long double sum = outputs[0];
  for (int weapon = 1; weapon < 8; ++weapon) sum += outputs[weapon];
  const std::optional<float> total = Figure(sum);
  if (!total) return overflow;
  const std::optional<float> ten = Figure(static_cast<long double>(*total) * 10);
  const std::optional<float> thirty = Figure(static_cast<long double>(*total) * 30);
  if (!ten || !thirty) return overflow;
  return {Expected::kOutputs,
          {quorvane::NumberToText(*total), quorvane::NumberToText(*ten),
           quorvane::NumberToText(*thirty)},
          {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fields fields;
  fields.fill("0");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t field = 0; field < fields.size() && !input.empty(); ++field) {
    const std::size_t end = input.find('\n');
    fields[field] = std::string(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }

  const Expected expected = Model(fields);
  try {
    const std::array<std::string, 3> outputs = quorvane::CalculateOutputs(fields);
    FUZZ_CHECK(expected.kind == Expected::kOutputs);
    FUZZ_CHECK(outputs == expected.outputs);
  } catch (const quorvane::EConvertError& error) {
    FUZZ_CHECK(expected.kind == Expected::kConvertError);
    FUZZ_CHECK(error.Message() == expected.message);
  } catch (const quorvane::EOverflow& error) {
    FUZZ_CHECK(expected.kind == Expected::kOverflow);
    FUZZ_CHECK(error.Message() == expected.message);
  }
  return 0;
}
