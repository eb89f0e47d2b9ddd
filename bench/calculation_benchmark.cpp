// One whole press of "Calculate" on a typical filled-in form.
#include <benchmark/benchmark.h>

#include "bench/bench_inputs.h"
#include "calc/weapon_output.h"

namespace quorvane::bench {
namespace {

void CalculateOutputsTypicalForm(benchmark::State& state) {
  const auto form = TypicalForm();
  for (auto _ : state) benchmark::DoNotOptimize(CalculateOutputs(form));
}
BENCHMARK(CalculateOutputsTypicalForm);

}  // namespace
}  // namespace quorvane::bench
