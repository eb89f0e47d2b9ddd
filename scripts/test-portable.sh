#!/usr/bin/env bash
# The core beyond the default build: its whole test suite on the x86 unit's
# arithmetic with the plain 64-bit integer code (preset x87), then
# cross-compiled for aarch64 and run under qemu-user (preset aarch64, which
# builds GoogleTest for aarch64 from Debian's sources). Every build must give
# the same digits.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh portable

bash scripts/build-and-test.sh x87 aarch64
