#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with what the program needs, builds the
# desktop program with the release preset and starts it on the current
# Wayland or X display.
#
# QUORVANE_BUILD_DIR builds in another folder than build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run

buildDir=${QUORVANE_BUILD_DIR:-build/release}
cmake --preset release -B "$buildDir"
cmake --build "$buildDir" --target quorvane

program="$buildDir/ui/quorvane"

# As the program itself: a platform named in QT_QPA_PLATFORM is Qt's to
# open; otherwise Qt picks Wayland in a Wayland session and X elsewhere.
if [[ -n ${QT_QPA_PLATFORM:-} ]]; then
  exec "$program"
fi
waylandSocket=${WAYLAND_DISPLAY:-}
if [[ -n $waylandSocket && $waylandSocket != /* ]]; then
  waylandSocket=${XDG_RUNTIME_DIR:-/nonexistent}/$waylandSocket
fi
if [[ -n $waylandSocket && -S $waylandSocket ]]; then
  exec "$program"
fi
if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi
echo "There is no Wayland or X display to open the Quorvane window on" \
  "(WAYLAND_DISPLAY is '${WAYLAND_DISPLAY:-}', DISPLAY is '${DISPLAY:-}');" \
  "to run it on a virtual X server instead, use: xvfb-run -a $program" >&2
exit 1
