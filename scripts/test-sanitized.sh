#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite, the desktop tests included. Every sanitizer
# stops the test at its first report.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${QUORVANE_SANITIZE_DIR:-build-sanitize}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON \
  -DQUORVANE_BUILD_BENCHMARKS=OFF -DQUORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$buildDir"

export ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
ctest --test-dir "$buildDir" --no-tests=error --output-on-failure -j "$(nproc)"
