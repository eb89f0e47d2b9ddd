#!/usr/bin/env bash
# Starts the real program on a private X server with a window manager, types
# one weapon's figures, presses "Calculate" with the mouse, reads the three
# results back through the clipboard, closes the window with Alt+F4 and
# expects exit code 0.
set -euo pipefail

program=${1:?usage: xvfb_session_test.sh PATH_TO_QUORVANE}
# shellcheck source=../lib/session.sh
source "$(dirname "$0")/../lib/session.sh"

# A free display number chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
waitFor 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The figures typed below use "." as the decimal separator.
export LC_ALL=C.UTF-8

wmRunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# A window manager draws the frame; started again should the first one quit
# before it has taken over the screen.
for attempt in 1 2; do
  openbox >>"$work/openbox.log" 2>&1 &
  wmPid=$!
  pids+=("$wmPid")
  deadline=$((SECONDS + 45))
  until wmRunning || ! kill -0 "$wmPid" 2>/dev/null || ((SECONDS >= deadline)); do
    sleep 0.1
  done
  wmRunning && break
done
wmRunning || fail "openbox did not take over the screen"

"$program" >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")

waitFor 60 xdotool search --name '^Weapon Quorvane$' || fail "the window did not appear"
window=$(xdotool search --name '^Weapon Quorvane$' | head -n1)
waitFor 30 bash -c "[[ \$(xdotool getactivewindow) == $window ]]" || fail "the window is not active"

# The outer frame: client position and size plus the frame extents.
outerGeometry() {
  local extents info x y w h
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [[ -n $extents ]] || return 1
  IFS=, read -r left right top bottom <<<"$extents"
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}
deadline=$((SECONDS + 30))
until [[ $(outerGeometry 2>/dev/null) == "197,114 716x480" ]]; do
  ((SECONDS < deadline)) || fail "outer frame is $(outerGeometry), expected 197,114 716x480"
  sleep 0.1
done

# The taskbar names the program by its window class and shows its icon; the
# caption stays the window's own.
[[ $(xprop -id "$window" WM_CLASS) == *'"quorvane", "Quorvane"'* ]] ||
  fail "window class: $(xprop -id "$window" WM_CLASS)"
[[ $(xprop -id "$window" _NET_WM_ICON) == *'Icon (32 x 32)'* ]] || fail "no 32 x 32 window icon"
[[ $(xprop -id "$window" _NET_WM_NAME) == '_NET_WM_NAME(UTF8_STRING) = "Weapon Quorvane"' ]] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"

# Edit1 has the focus with its "0" selected: typing replaces it.
xdotool type --delay 30 '100'
xdotool key --delay 30 Tab
xdotool type --delay 30 '2'
xdotool key --delay 30 Tab
xdotool type --delay 30 '0.75'

# "Calculate" sits at 560, 336 with size 97 x 41 in the client area.
xdotool mousemove --window "$window" 608 356 click 1

clipboardIs() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
# Shift+Tab from the button reaches Edit27, Edit26 and Edit25 in turn; a field
# reached by the keyboard has its whole text selected, and Ctrl+C copies it.
expectField() {
  xdotool key --delay 30 "$1" ctrl+c
  waitFor 20 clipboardIs "$2" ||
    fail "$3 shows '$(xclip -o -selection clipboard 2>/dev/null)', expected '$2'"
}
expectField shift+Tab 1125 Edit27
expectField shift+Tab 375 Edit26
expectField shift+Tab 37.5 Edit25

xdotool key alt+F4
for ((i = 0; i < 300; i++)); do
  kill -0 "$programPid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$programPid" 2>/dev/null && fail "the program did not end after Alt+F4"
status=0
wait "$programPid" || status=$?
[[ $status -eq 0 ]] || fail "exit code $status; log: $(cat "$work/program.log")"
echo "PASS: real window under Xvfb calculated 37.5, 375 and 1125 and ended with exit code 0"
