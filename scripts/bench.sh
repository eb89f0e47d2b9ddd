#!/usr/bin/env bash
# Builds the core benchmarks with optimisation and runs them twice, on the
# software arithmetic (preset bench) and on the x86 unit's (preset
# bench-x87): our conversions side by side with the standard library's on the
# same inputs, and one whole calculation. Prints the speed ratios of each run
# at the end. Arguments are passed on to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh dev

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Runs the benchmark built with the preset $1.
RunBenchmark() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --target quorvane_calc_benchmark
  "build/$1/bench/quorvane_calc_benchmark" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$results" \
    --benchmark_out_format=csv "${benchmarkArguments[@]}"
}

# Median CPU time per benchmark, then how many times faster ours is than the
# standard routines on the same inputs.
PrintRatios() {
  awk -F, -v label="$1" '
    /^name,/ { header = 1; next }
    !header { next }
    $1 ~ /_median"?$/ { name = $1; gsub(/"|_median/, "", name); time[name] = $4 }
    function min(a, b) { return a < b ? a : b }
    END {
      printf "\n%s\n", label
      printf "TextToNumber: %.2fx faster than strtold, %.2fx than the fastest of strtold and from_chars\n",
        time["StrtoldMix"] / time["TextToNumberMix"],
        min(time["StrtoldMix"], time["FromCharsMix"]) / time["TextToNumberMix"]
      printf "NumberToText: %.2fx faster than snprintf, %.2fx than the fastest of snprintf and to_chars\n",
        time["SnprintfMix"] / time["NumberToTextMix"],
        min(time["SnprintfMix"], time["ToCharsMix"]) / time["NumberToTextMix"]
      printf "CalculateOutputs on a typical form: %.0f ns\n", time["CalculateOutputsTypicalForm"]
    }' "$results"
}

benchmarkArguments=("$@")
RunBenchmark bench
softRatios=$(PrintRatios "On the software arithmetic (the default):")
RunBenchmark bench-x87
unitRatios=$(PrintRatios "On the x86 unit's arithmetic:")
echo "$softRatios"
echo "$unitRatios"
