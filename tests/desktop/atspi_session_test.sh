#!/usr/bin/env bash
# Starts the real program with its accessibility bridge on a private session
# bus, under a private X server or a headless Wayland compositor, and checks
# it through AT-SPI, as a screen reader sees it: every control's name, and a
# calculation typed and pressed through the accessibility interfaces. Under
# Wayland no input device exists to type with, so this is how the program is
# driven there, through the same interfaces assistive technology uses.
#
# Usage: atspi_session_test.sh x11|x11-144dpi|wayland PATH_TO_QUORVANE
set -euo pipefail

mode=${1:?usage: atspi_session_test.sh x11|x11-144dpi|wayland PATH_TO_QUORVANE}
program=${2:?usage: atspi_session_test.sh x11|x11-144dpi|wayland PATH_TO_QUORVANE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/session.sh
source "$here/../lib/session.sh"
# shellcheck source=../lib/main_window.sh
source "$here/../lib/main_window.sh"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8
checkArgs=()

case $mode in
  x11 | x11-144dpi)
    # -noreset keeps the resources below when their setter disconnects.
    startXvfb -noreset
    if [[ $mode == x11-144dpi ]]; then
      # How desktops tell programs the screen's resolution.
      echo "Xft.dpi: 144" | xrdb -nocpp -merge || fail "could not set Xft.dpi"
      checkArgs+=(--scaled)
    fi
    ;;
  wayland)
    socket=quorvane-test-$$
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
      >"$work/weston.log" 2>&1 &
    pids+=($!)
    waitFor 30 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"
    export WAYLAND_DISPLAY=$socket
    export QT_QPA_PLATFORM=wayland
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac

startSessionBus
# Qt's bridge otherwise waits for a desktop setting that turns it on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")

# The system Python, which has the Debian package of pyatspi.
timeout 120 /usr/bin/python3 "$here/atspi_check.py" "${checkArgs[@]}" 2>"$work/check.log" ||
  fail "$(cat "$work/check.log")"
kill -0 "$programPid" 2>/dev/null || fail "the program ended early"

# On X11 the taskbar groups and names the window by its class and shows its
# icon; the caption is the window's own.
if [[ $mode == x11* ]]; then
  findMainWindow
  [[ $(xprop -id "$window" WM_CLASS) == *'"quorvane", "Quorvane"'* ]] ||
    fail "window class: $(xprop -id "$window" WM_CLASS)"
  [[ $(xprop -id "$window" _NET_WM_ICON) == *'Icon (32 x 32)'* ]] || fail "no 32 x 32 window icon"
fi
echo "PASS ($mode)"
