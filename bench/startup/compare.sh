#!/usr/bin/env bash
# Compares the program's start-up with that of a bare Qt Widgets window with
# the same 43 controls: time from launching the process to the first painted
# window, and peak resident memory. Both are built with the preset bench and
# run alternately on a private X server; the medians of all rounds are
# printed.
#
#   bash bench/startup/compare.sh [ROUNDS]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/setup.sh dev ui-tests

rounds=${1:-30}
cmake --preset bench >/dev/null
cmake --build --preset bench --target quorvane_startup_probe quorvane_bare_window
probe=build/bench/bench/startup/quorvane_startup_probe
bare=build/bench/bench/startup/quorvane_bare_window

work=$(mktemp -d)
xvfbPid=
cleanup() {
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfbPid=$!
for ((i = 0; i < 300; i++)); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || {
  echo "Xvfb did not start" >&2
  exit 1
}
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# measure PROGRAM OUTFILE: appends "milliseconds kib" of one run.
measure() {
  local start output paint rss
  start=${EPOCHREALTIME/./}
  output=$(timeout 60 "$1" 2>/dev/null)
  paint=$(sed -n 's/^first-paint-us //p' <<<"$output")
  rss=$(sed -n 's/^max-rss-kib //p' <<<"$output")
  [[ -n $paint && -n $rss ]] || {
    echo "$1 reported nothing" >&2
    exit 1
  }
  echo "$(((paint - start) / 100)) $rss" >>"$2"
}

# One untimed run of each fills the file cache.
measure "$probe" /dev/null
measure "$bare" /dev/null
for ((round = 0; round < rounds; round++)); do
  measure "$probe" "$work/quorvane"
  measure "$bare" "$work/bare"
done

# median COLUMN FILE
median() {
  sort -n -k"$1","$1" "$2" | awk -v c="$1" '{v[NR] = $c} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
qTime=$(median 1 "$work/quorvane")
bTime=$(median 1 "$work/bare")
qRss=$(median 2 "$work/quorvane")
bRss=$(median 2 "$work/bare")
awk -v qt="$qTime" -v bt="$bTime" -v qr="$qRss" -v br="$bRss" -v n="$rounds" 'BEGIN {
  printf "Medians of %d alternating runs (time from launch to the first painted window; peak RSS):\n", n
  printf "  %-22s %9s %12s\n", "", "time (ms)", "memory (MiB)"
  printf "  %-22s %9.1f %12.1f\n", "quorvane", qt / 10, qr / 1024
  printf "  %-22s %9.1f %12.1f\n", "bare window, 43 controls", bt / 10, br / 1024
  printf "  %-22s %8.1f%% %11.1f%%\n", "quorvane vs bare", (qt / bt - 1) * 100, (qr / br - 1) * 100
}'
