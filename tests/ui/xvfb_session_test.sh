#!/usr/bin/env bash
# The real program on a private X server with a window manager, driven with
# real keys and clicks, started several times:
# - as designed: frame, class, icon and caption; one weapon typed, "Calculate"
#   clicked, the three results read back through the clipboard; "abc"
#   typed and its error report read back the same way; Alt+F4;
# - with Qt's own options on its command line, which change nothing: the
#   window looks exactly as before; closed by the frame's close button;
# - under a German locale, whose "," is the decimal separator; then the end
#   of the session (SIGTERM) while an error report is up;
# - ended by SIGHUP and by SIGINT.
# Every run must end with exit code 0.
set -euo pipefail

program=${1:?usage: xvfb_session_test.sh PATH_TO_QUORVANE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib/window.sh
source "$here/../lib/window.sh"

# launch [NAME=VALUE...] [-- ARGUMENT...]: starts the program with those
# environment settings and arguments and waits until its window is active at
# its designed place and size. Sets programPid and window.
launch() {
  local settings=()
  while (($#)) && [[ $1 != -- ]]; do
    settings+=("$1")
    shift
  done
  (($#)) && shift
  # The pointer off the window from the start, so that no control is ever
  # drawn hovered.
  xdotool mousemove 0 0
  env "${settings[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
  programPid=$!
  pids+=("$programPid")
  findMainWindow
  waitFor 30 isActive || fail "the window is not active"
  expectDesignedFrame
}

# "Calculate" sits at 560, 336 with size 97 x 41 in the client area.
clickCalculate() { xdotool mousemove --window "$window" 608 356 click 1; }
# screenshot FILE: the window's client area as it is drawn. The window can
# be active at its place before the program has drawn it at all (on a loaded
# machine, or under emulation): it is then one colour, the X server's black.
# So the dump is taken once it shows more than one colour, and has settled.
screenshot() {
  waitFor 30 drawn || fail "the program did not draw its window"
  dumpSettled "$window" "$1"
}
drawn() {
  xwd -silent -id "$window" >"$work/drawn.xwd" &&
    (($(/usr/bin/python3 "$here/../lib/xwd_image.py" colours "$work/drawn.xwd") > 1))
}

# As designed.
launch
# The taskbar names the program by its window class and shows its icon; the
# caption stays the window's own.
[[ $(xprop -id "$window" WM_CLASS) == *'"quorvane", "Quorvane"'* ]] ||
  fail "window class: $(xprop -id "$window" WM_CLASS)"
[[ $(xprop -id "$window" _NET_WM_ICON) == *'Icon (32 x 32)'* ]] || fail "no 32 x 32 window icon"
[[ $(xprop -id "$window" _NET_WM_NAME) == '_NET_WM_NAME(UTF8_STRING) = "Weapon Quorvane"' ]] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
screenshot "$work/designed.xwd"
typeWeapon1 100 2 0.75
clickCalculate
# Shift+Tab from the button reaches Edit27, Edit26 and Edit25 in turn.
expectField shift+Tab 1125 Edit27
expectField shift+Tab 375 Edit26
expectField shift+Tab 37.5 Edit25
# A text that is no number: the report comes up over the window and takes
# the focus, and Ctrl+C copies it whole: caption, text (wrapped or not) and
# button, between separator lines. Return closes it.
line=---------------------------
copiedReport="${line}Quorvane$line'abc' ist kein gültiger Gleitkommawert.${line}OK   $line"
reportActive() { [[ $(xdotool getactivewindow 2>/dev/null) == "$report" ]]; }
reportCopied() { [[ $(xclip -o -selection clipboard 2>/dev/null | tr -d '\n') == "$copiedReport" ]]; }
xdotool mousemove --window "$window" 128 74 click 1 key ctrl+a type --delay 40 abc
setClipboard "none $((++clipboardMarks))"
clickCalculate
waitFor 30 xdotool search --onlyvisible --name '^Quorvane$' || fail "no error report for abc"
report=$(xdotool search --onlyvisible --name '^Quorvane$' | head -n1)
waitFor 30 reportActive || fail "the error report is not active"
xdotool key --delay 40 ctrl+c
askUntil 100 reportCopied ||
  fail "the report for abc reads '$(xclip -o -selection clipboard 2>/dev/null)'"
xdotool key Return
waitFor 30 isActive || fail "the window is not active again after the report"
xdotool key alt+F4
expectEnd "Alt+F4"

# Qt's own options would set the caption, mirror the layout and restyle the
# window; the program takes no arguments, so none of them acts. Edit1 is left
# out of the comparison, since its caret blinks.
printf 'QWidget { background: red; color: yellow; }\n' >"$work/red.qss"
launch -- -qwindowtitle X -reverse -stylesheet "$work/red.qss" -platform offscreen
screenshot "$work/with-arguments.xwd"
differing=$(/usr/bin/python3 "$here/../lib/xwd_image.py" compare "$work/designed.xwd" \
  "$work/with-arguments.xwd" --ignore 78,62,101,25)
[[ $differing == 0 ]] || fail "started with Qt's options, $differing pixels differ from a plain start"
# The frame's close button, at the right end of its title bar.
IFS=, read -r left right top bottom <<<"$(frameExtents)"
xdotool mousemove $((197 + 716 - right - 10)) $((114 + top / 2)) click 1
expectEnd "the close button"

# Under a German locale "," separates the decimals, in what is typed and in
# what is shown; "12.5" is no number there.
launch LC_ALL=de_DE.UTF-8
typeWeapon1 12,5 2 1
clickCalculate
expectField shift+Tab 187,5 Edit27
expectField shift+Tab 62,5 Edit26
expectField shift+Tab 6,25 Edit25
xdotool mousemove --window "$window" 128 74 click 1 key ctrl+a type --delay 30 12.5
clickCalculate
waitFor 30 xdotool search --name '^Quorvane$' || fail "no error report for 12.5 under a German locale"
# The session ends while the report is up.
kill -TERM "$programPid"
expectEnd "SIGTERM with the error report up"

for signal in HUP INT; do
  launch
  kill "-$signal" "$programPid"
  expectEnd "SIG$signal"
done
echo "PASS: real window under Xvfb: designed frame, results and error report, Qt's options ignored, German" \
  "decimal separator, ended by Alt+F4, the close button, SIGTERM, SIGHUP and SIGINT with exit code 0"
