#!/usr/bin/env bash
# Builds the core benchmarks with optimisation and runs them: our
# conversions side by side with the standard library's on the same inputs,
# and one whole calculation. Prints the speed ratios at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

buildDir=${QUORVANE_BENCH_DIR:-build-bench}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_UI=OFF \
  -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$buildDir" --target quorvane_calc_benchmark

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$buildDir/bench/quorvane_calc_benchmark" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$results" --benchmark_out_format=csv "$@"

# Median CPU time per benchmark, then how many times faster ours is than the
# fastest standard routine on the same inputs.
awk -F, '
  /^name,/ { header = 1; next }
  !header { next }
  $1 ~ /_median"?$/ { name = $1; gsub(/"|_median/, "", name); time[name] = $4 }
  function min(a, b) { return a < b ? a : b }
  END {
    printf "\nTextToNumber: %.2fx faster than the fastest of strtold and from_chars\n",
      min(time["StrtoldMix"], time["FromCharsMix"]) / time["TextToNumberMix"]
    printf "NumberToText: %.2fx faster than the fastest of snprintf and to_chars\n",
      min(time["SnprintfMix"], time["ToCharsMix"]) / time["NumberToTextMix"]
    printf "CalculateOutputs on a typical form: %.0f ns\n", time["CalculateOutputsTypicalForm"]
  }' "$results"
