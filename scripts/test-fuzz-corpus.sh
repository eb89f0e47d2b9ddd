#!/usr/bin/env bash
# Builds the fuzz targets with clang (preset fuzz) and runs each once over its
# seed corpus: every seed must keep passing the targets' property checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh fuzz

bash scripts/build-and-test.sh fuzz
