#!/usr/bin/env bash
# The program's start-up and its button's presses, under Wine on a private X
# server, with a main window of the test's own (test_form.cpp):
# - a failure while the application window, the main window or one of its
#   controls is built, or running out of memory then: the error report
#   captioned "Quorvane" with its message, no window of the program left
#   behind while it is up, the main window never shown, exit code 0;
# - a double click on the button counts as two presses, as every press runs
#   the handler once.
set -euo pipefail

program=${1:?usage: test_form_test.sh PATH_TO_TEST_FORM_EXE PATH_TO_PROBE_EXE}
probeExe=${2:?usage: test_form_test.sh PATH_TO_TEST_FORM_EXE PATH_TO_PROBE_EXE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"
keepWineServer

# start MODE: runs the test program with its window in MODE.
start() {
  QUORVANE_TEST_FORM=$1 wine "$program" >"$work/program.log" 2>&1 &
  programPid=$!
  pids+=("$programPid")
}

for failure in "fail-application Anwendungsfenster konnte nicht erzeugt werden." \
  "fail-window Fenster konnte nicht erzeugt werden." \
  "fail-control Steuerelement konnte nicht erzeugt werden." \
  "fail-memory Zu wenig Arbeitsspeicher."; do
  mode=${failure%% *}
  start "$mode"
  text=$(probe box Quorvane) || fail "$mode: no error report"
  [[ $text == "${failure#* }" ]] || fail "$mode: error report '$text', expected '${failure#* }'"
  [[ $(probe exists 'Weapon Quorvane') == no ]] ||
    fail "$mode: the main window outlives its failed construction"
  xdotool key Return
  expectEnd "the report of $mode"
done

# Presses: a click, then a double click, then another click.
start presses
findMainWindow
waitFor 30 isActive || fail "the window is not active"
read -r left top right bottom < <(probe controls 'Weapon Quorvane' | sed -n 's/^Button //p' | tr , ' ')
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
expectField shift+Tab 1 "Edit27 after one click"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click --repeat 2 --delay 100 1
expectField shift+Tab 3 "Edit27 after a double click"
xdotool key alt+F4
expectEnd "Alt+F4"

echo "PASS: start-up failures reported with exit code 0 and no window left; every press counted"
