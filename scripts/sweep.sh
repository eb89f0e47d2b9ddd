#!/usr/bin/env bash
# Shows each of the 2^32 figure bit patterns as text and reads it back,
# on every core. Takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

buildDir=${QUORVANE_SWEEP_DIR:-build-bench}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_UI=OFF \
  -DQUORVANE_BUILD_TESTS=ON -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$buildDir" --target figure_readback_sweep
time "$buildDir/tests/sweep/figure_readback_sweep" 1 "$(nproc)"
