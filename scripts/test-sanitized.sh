#!/usr/bin/env bash
# Builds everything but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset sanitize) and runs the whole test suite,
# the desktop tests included. Every sanitizer stops the test at its first
# report; the test preset sets the sanitizers' options.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh dev ui-tests desktop

bash scripts/build-and-test.sh sanitize
