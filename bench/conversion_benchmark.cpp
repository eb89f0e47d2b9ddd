// The two conversions side by side with the standard library's routines on
// the same inputs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_inputs.h"
#include "calc/number_text.h"

namespace quorvane::bench {
namespace {

// One pass of the timed loop converts all 32 texts, so the items count is passes times 32 and the
// reported rate is per text, comparable with the two benchmarks below it.
void TextToNumberMix(benchmark::State& state) {
  const auto& texts = FieldTexts();
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(TextToNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(TextToNumberMix);

// strtold skips leading white space and takes a leading plus, so " 7 " gives 7 and "+4" gives 4.
// The null end pointer means that nothing checks where the number stopped.
void StrtoldMix(benchmark::State& state) {
  const auto& texts = FieldTexts();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(StrtoldMix);

// from_chars accepts neither leading white space nor a plus sign, so " 7 " and "+4" fail at their
// first character. Those two of the 32 texts therefore cost less here than a full conversion.
void FromCharsMix(benchmark::State& state) {
  const auto& texts = FieldTexts();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      // Set afresh for each text, because from_chars leaves the value untouched when it fails.
      long double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(FromCharsMix);

void NumberToTextMix(benchmark::State& state) {
  const auto& figures = OutputFigures();
  for (auto _ : state) {
    for (float figure : figures) benchmark::DoNotOptimize(NumberToText(figure));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}
BENCHMARK(NumberToTextMix);

void SnprintfMix(benchmark::State& state) {
  const auto& figures = OutputFigures();
  for (auto _ : state) {
    for (float figure : figures) {
      char buffer[48];
      // Fifteen significant digits with sign, point and exponent stay well below 48 characters.
      // The returned length excludes the terminator, so the string can be built without searching
      // for its end.
      const int length =
          std::snprintf(buffer, sizeof buffer, "%.15Lg", static_cast<long double>(figure));
      benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(length)));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}
BENCHMARK(SnprintfMix);

void ToCharsMix(benchmark::State& state) {
  const auto& figures = OutputFigures();
  for (auto _ : state) {
    for (float figure : figures) {
      char buffer[48];
      // General format with precision 15 follows the rules of "%.15Lg", so both routines do the
      // same formatting work. No terminator is written: result.ptr marks the end.
      const auto result =
          std::to_chars(buffer, buffer + sizeof buffer, static_cast<long double>(figure),
                        std::chars_format::general, 15);
      benchmark::DoNotOptimize(std::string(buffer, result.ptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(figures.size()));
}
BENCHMARK(ToCharsMix);

}  // namespace
}  // namespace quorvane::bench
