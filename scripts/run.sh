#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with what the program needs, builds the
# desktop program with the release preset and starts it on the current
# Wayland or X display. Without a display the program itself says so.
#
# QUORVANE_BUILD_DIR builds in another folder than build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run

buildDir=${QUORVANE_BUILD_DIR:-build/release}
cmake --preset release -B "$buildDir"
cmake --build "$buildDir" --target quorvane
exec "$buildDir/ui/quorvane"
