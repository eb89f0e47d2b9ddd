#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the desktop program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

buildDir=${QUORVANE_BUILD_DIR:-build}
cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_UI=ON
cmake --build "$buildDir" --target quorvane

program="$buildDir/ui/quorvane"
if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
  echo "There is no X display to open the Quorvane window on (DISPLAY is '${DISPLAY:-}');" \
    "to run it on a virtual X server instead, use: xvfb-run -a $program" >&2
  exit 1
fi
exec "$program"
