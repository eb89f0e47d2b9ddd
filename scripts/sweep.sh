#!/usr/bin/env bash
# Shows each of the 2^32 figure bit patterns as text and reads it back,
# on every core, from an optimised build (preset bench). Takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh dev

cmake --preset bench >/dev/null
cmake --build --preset bench --target figure_readback_sweep
time build/bench/tests/sweep/figure_readback_sweep 1 "$(nproc)"
