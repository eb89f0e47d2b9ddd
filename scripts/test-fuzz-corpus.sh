#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each once over its seed corpus:
# every seed must keep passing the targets' property checks.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${QUORVANE_FUZZ_DIR:-build-fuzz}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANE_BUILD_FUZZ=ON -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_TESTS=OFF \
  -DQUORVANE_BUILD_BENCHMARKS=OFF -DQUORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$buildDir"
ctest --test-dir "$buildDir" --no-tests=error --output-on-failure -j "$(nproc)"
