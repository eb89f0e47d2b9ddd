#!/usr/bin/env bash
# The program's fields and button under Wine's default visual style, on a
# private X server: every field is drawn sunken and the button raised, in
# three dimensions (dark above and left of a field, light below and right;
# the reverse for the button), never as a flat frame of one colour.
set -euo pipefail

program=${1:?usage: look_test.sh PATH_TO_QUORVANE_EXE PATH_TO_PROBE_EXE}
probeExe=${2:?usage: look_test.sh PATH_TO_QUORVANE_EXE PATH_TO_PROBE_EXE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"

wine "$program" >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")
findMainWindow
waitFor 30 isActive || fail "the window is not active"
probe controls 'Weapon Quorvane' >"$work/controls" || fail "no controls"
[[ $(grep -c '^Edit ' "$work/controls") -eq 27 && $(grep -c '^Button ' "$work/controls") -eq 1 ]] ||
  fail "controls: $(cat "$work/controls")"
# Wine draws the window's frame itself: the X window's dump starts at the
# window's outer corner.
origin=$(probe window 'Weapon Quorvane' | cut -d' ' -f1)
dumpWhenDrawn 'Weapon Quorvane' "$window" "$work/window.xwd"
edges=$(/usr/bin/python3 "$here/window_pixels.py" edges "$work/window.xwd" "$origin" <"$work/controls")
expected="$(printf 'Edit sunken\n%.0s' {1..27})
Button raised"
[[ $edges == "$expected" ]] || fail "edges: $(paste -d ' ' "$work/controls" <(echo "$edges"))"
xdotool key alt+F4
expectEnd "Alt+F4"

echo "PASS: 27 fields drawn sunken and the button raised"
