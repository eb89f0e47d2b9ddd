#!/usr/bin/env bash
# Configures, builds and tests each preset named, in turn, each in its own
# build folder (build/<preset>); the packages it needs must be there already.
#
#   bash scripts/build-and-test.sh PRESET...
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in "$@"; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done
