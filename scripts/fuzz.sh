#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for a long time.
#
#   bash scripts/fuzz.sh [executions per target]   (default 10000000)
#
# The targets are built with the preset fuzz, in build/fuzz. New inputs are
# kept in build/fuzz/corpus/<target>; the seed corpora in
# fuzz/corpus stay as they are. A finding is written as crash-* in the
# current folder and ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh fuzz

executions=${1:-10000000}
buildDir=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

for target in text_to_number number_to_text calculate_outputs; do
  corpus="$buildDir/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $executions executions"
  start=$SECONDS
  "$buildDir/fuzz/${target}_fuzzer" -runs="$executions" -max_len=4096 -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$target" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::|Done)' || true
  status=${PIPESTATUS[0]}
  echo "== $target: exit $status after $((SECONDS - start)) s"
  [[ $status -eq 0 ]] || exit "$status"
done
