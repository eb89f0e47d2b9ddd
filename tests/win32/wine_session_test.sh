#!/usr/bin/env bash
# The real Windows program under Wine, in a fresh Wine prefix, on a private X
# server with a window manager, driven with real keys and clicks and looked at
# from inside Wine by the probe:
# - as designed: caption, outer frame, owner window, start-up focus; typing, the Tab cycle, Enter, Space and the
#   arrows on the button, keys that must do nothing; the results read back
#   through the clipboard; the error report for a text that is not a number
#   and for an overflow, with the error icon and one button, OK, the main
#   window disabled meanwhile and the focus back on the button; a message too
#   long for the screen shortened in the middle, the box inside the screen;
#   Alt+F4;
# - clicks: the caret where a field is clicked, the focus back after another
#   window was active, "Calculate" by mouse, scroll bars in a small window and
#   a focused control scrolled into view; the frame's close button;
# - the show commands 3 (maximised, closed by the system menu) and 7
#   (minimised, restored to normal);
#   minimising and restoring; the end of the session as Windows announces it,
#   after which the program leaves by itself;
# - a German decimal separator, and a change of it while the program runs;
# - 120 pixels per inch; the taskbar's close command.
# Every run must end with exit code 0.
set -euo pipefail

program=${1:?usage: wine_session_test.sh PATH_TO_QUORVANE_EXE PATH_TO_PROBE_EXE}
probeExe=${2:?usage: wine_session_test.sh PATH_TO_QUORVANE_EXE PATH_TO_PROBE_EXE}
here=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"
keepWineServer

windowIs() { [[ $(probe window "$1") == "$2" ]]; }
expectWindow() {
  askUntil 200 windowIs "$1" "$2" || fail "window $1: $(probe window "$1"), expected $2"
}

# launch [probe start SHOW]: starts the program (through the probe, with a show
# command) and waits for its main window. Sets programPid and window.
launch() {
  if (($#)); then
    wine "$probeExe" start "$1" "$(winepath -w "$program")" >"$work/program.log" 2>&1 &
  else
    wine "$program" >"$work/program.log" 2>&1 &
  fi
  programPid=$!
  pids+=("$programPid")
  findMainWindow
}
# iconIsRed RECTANGLE: the report's X window, which is the whole box, shows a
# red sign there (relative to its top-left corner), the error icon. (A dump of
# the whole screen leaves Wine's box black.)
iconIsRed() {
  local id width
  for id in $(xdotool search --name '^Quorvane$'); do
    width=$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')
    ((width > 1)) || continue
    xwd -silent -id "$id" >"$work/box.xwd"
    (($(/usr/bin/python3 "$here/window_pixels.py" red "$work/box.xwd" 0,0 "$1") > 100)) &&
      return 0
  done
  return 1
}
# reportText: the text of the error report, once it is up.
reportText() {
  probe box Quorvane ||
    fail "no error report ($(tail -n 1 "$work/probe.log")); the focus on" \
      "$(probe focus 'Weapon Quorvane' | cut -c1-100), the window $(probe window 'Weapon Quorvane')"
}
# expectReport TEXT: the error report is up with TEXT, inside the screen's
# work area, with the error icon (a red sign) and one button, OK; OK
# dismisses it and the focus is back on the button.
expectReport() {
  local text layout
  text=$(reportText)
  [[ $text == "$1" ]] ||
    fail "error report '$(cut -c1-300 <<<"$text")', expected '$(cut -c1-300 <<<"$1")'"
  layout=$(probe boxlayout Quorvane)
  [[ $layout =~ ^inside\ OK\ ([-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+)$ ]] ||
    fail "error report's layout: $layout"
  waitFor 10 iconIsRed "${BASH_REMATCH[1]}" || fail "the error report's icon is no error sign"
  [[ $(probe window 'Weapon Quorvane') == *" disabled" ]] ||
    fail "the main window takes input while the report is up"
  xdotool key Return
  expectFocus "Button Calculate"
}

# As designed.
launch
waitFor 30 isActive || fail "the window is not active"
expectDesignedFrame
expectWindow 'Weapon Quorvane' "197,114 716x480 visible - - - - -"
[[ $(xprop -id "$window" _NET_WM_NAME) == '_NET_WM_NAME(UTF8_STRING) = "Weapon Quorvane"' ]] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
# The application window carries the title "Quorvane" and owns the main one.
probe window Quorvane >/dev/null || fail "no application window titled Quorvane"
[[ $(xprop -id "$window" WM_TRANSIENT_FOR) == *'window id'* ]] || fail "the main window has no owner"
expectFocus "Edit 0 0-1"
typeWeapon1 100 2 0.75
# The Tab cycle: Edit3 ... Edit27, Button1, Edit1, and back.
xdotool key --delay 20 $(printf 'Tab %.0s' {1..24})
expectFocus "Edit 0 0-1 @560,216"
xdotool key Tab
expectFocus "Button Calculate"
xdotool key Tab
expectFocus "Edit 100 0-3"
xdotool key shift+Tab
expectFocus "Button Calculate"
xdotool key Return
expectField shift+Tab 1125 Edit27
expectField shift+Tab 375 Edit26
expectField shift+Tab 37.5 Edit25
# Enter, keypad Enter and Esc in a field, Shift+Enter and Ctrl+Enter on the
# button calculate nothing.
xdotool key --delay 40 Tab Tab Tab Tab
expectFocus "Edit 100 0-3"
xdotool type --delay 40 200
xdotool key --delay 40 Return KP_Enter Escape
expectFocus "Edit 200 3-3"
xdotool key --delay 40 shift+Tab shift+Return ctrl+Return Escape
expectField shift+Tab 1125 "Edit27 after keys that calculate nothing"
# The arrows on the button move the focus; Space presses it.
xdotool key --delay 40 Tab Right
expectFocus "Edit 200 0-3"
xdotool key --delay 40 shift+Tab Up
expectFocus "Edit 1125 0-4"
xdotool key --delay 40 Tab Left
expectFocus "Edit 1125 0-4"
xdotool key --delay 40 Tab Down
expectFocus "Edit 200 0-3"
xdotool key shift+Tab alt+Right alt+Left
expectFocus "Button Calculate"
xdotool key space
expectField shift+Tab 2250 "Edit27 after Space"
# Errors: the report, nothing changed, the focus back on the button.
xdotool key --delay 40 Tab Tab
xdotool type --delay 40 abc
xdotool key shift+Tab Return
expectReport "'abc' ist kein gültiger Gleitkommawert."
expectField shift+Tab 2250 "Edit27 after an error"
xdotool key --delay 40 Tab Tab
xdotool type --delay 40 1E39
xdotool key shift+Tab space
expectReport "Gleitkommaüberlauf."
# A bidirectional control shows as a mark: the sentence around it keeps its
# order.
setClipboard "$(printf '12\u202Eabc')"
xdotool key --delay 40 Tab ctrl+v
xdotool key shift+Tab Return
text=$(probe box Quorvane) || fail "no error report"
[[ ${text//$'\n'/} == "'12<U+202E>abc' ist kein gültiger Gleitkommawert." ]] ||
  fail "error report for a bidirectional control: '$text'"
expectReport "$text"
# A pasted text far too long for the screen, ending in characters from beyond
# the BMP: the report keeps its beginning and its end, the middle lines give
# way to one line "…", and the box stays inside the screen.
pasted="$(printf '%*s' 100000 '' | tr ' ' 9)ä€😀 x"
setClipboard "$pasted"
xdotool key --delay 40 Tab ctrl+v
# The caret counts UTF-16 units: the emoji takes two.
expectFocus "Edit $pasted 100006-100006"
xdotool key shift+Tab Return
text=$(reportText)
joined=${text//$'\n'/}
[[ $text == *$'\n…\n'* && $joined == "'9999"*"99ä€😀 x' ist kein gültiger Gleitkommawert." ]] ||
  fail "error report for a long text: '$(head -c 300 <<<"$text")' … '$(tail -c 300 <<<"$text")'"
((${#text} < 10000)) || fail "the error report shows ${#text} characters"
expectReport "$text"
xdotool key alt+F4
expectEnd "Alt+F4"

# Clicks, scrolling and the close button.
launch
waitFor 30 isActive || fail "the window is not active"
expectFocus "Edit 0 0-1"
# A click into Edit2 (208, 64, 97 x 21 in the client area, which starts 4, 23
# into Wine's frame), right of its "0", puts the caret after it, selecting
# nothing.
xdotool mousemove --window "$window" $((4 + 248)) $((23 + 74)) click 1
expectFocus "Edit 0 1-1"
xdotool type --delay 40 5
# Another window active, then this one again: the focus is back in Edit2, its
# text selected.
xlogo -name other >/dev/null 2>&1 &
pids+=($!)
waitFor 20 xdotool search --name '^other$' || fail "no other window"
xdotool windowactivate --sync "$(xdotool search --name '^other$' | head -n1)"
waitFor 10 bash -c "[[ \$(xdotool getactivewindow) != $window ]]" || fail "still active"
xdotool windowactivate --sync "$window"
expectFocus "Edit 05 0-2"
xdotool mousemove --window "$window" $((4 + 600)) $((23 + 356)) click 1
expectFocus "Button Calculate"
expectField shift+Tab 0 "Edit27 after a click on Calculate with no reload time"
# A window smaller than the controls' extent scrolls; the focused control is
# scrolled into view.
xdotool windowsize "$window" 400 300
expectWindow 'Weapon Quorvane' "197,114 400x300 visible - - hscroll vscroll -"
xdotool key Tab
focus=$(probe focus 'Weapon Quorvane')
[[ $focus =~ @([-0-9]+),([-0-9]+),([-0-9]+),([-0-9]+)\ in\ ([0-9]+)x([0-9]+) ]] ||
  fail "focus: $focus"
((BASH_REMATCH[1] >= 0 && BASH_REMATCH[2] >= 0 && BASH_REMATCH[3] <= BASH_REMATCH[5] &&
  BASH_REMATCH[4] <= BASH_REMATCH[6])) || fail "the focused button is not in view: $focus"
xdotool windowsize "$window" 716 480
expectWindow 'Weapon Quorvane' "197,114 716x480 visible - - - - -"
# The close button, at the right end of Wine's title bar.
xdotool mousemove --window "$window" 703 13 click 1
expectEnd "the close button"

# Show commands: 3 opens maximised, 7 leaves only the application minimised,
# and restoring it shows the main window normal.
launch 3
windowHas() { [[ $(probe window "$1") == *"$2"* ]]; }
askUntil 200 windowHas 'Weapon Quorvane' " visible - zoomed " ||
  fail "show command 3: $(probe window 'Weapon Quorvane')"
waitFor 30 isActive || fail "the maximised window is not active"
expectFocus "Edit 0 0-1"
# The system menu's Close sends the main window this command.
probe syscommand 'Weapon Quorvane' close
expectEnd "the system menu's Close, maximised"
launch 7
askUntil 200 windowHas Quorvane " iconic " || fail "show command 7: $(probe window Quorvane)"
[[ $(probe window 'Weapon Quorvane') == *" hidden "* ]] ||
  fail "show command 7: $(probe window 'Weapon Quorvane')"
probe syscommand Quorvane restore
expectWindow 'Weapon Quorvane' "197,114 716x480 visible - - - - -"
expectFocus "Edit 0 0-1"
# Minimising the main window minimises the application.
probe syscommand 'Weapon Quorvane' minimize
askUntil 200 windowHas Quorvane " iconic " || fail "minimised: $(probe window Quorvane)"
expectWindow 'Weapon Quorvane' "197,114 716x480 hidden - - - - -"
probe syscommand Quorvane restore
expectWindow 'Weapon Quorvane' "197,114 716x480 visible - - - - -"
# The end of the session: the program agrees and leaves by itself.
[[ $(probe endsession Quorvane) == agreed ]] || fail "the program refused the end of the session"
expectEnd "the end of the session"

# A German decimal separator, and a change back to "." while running.
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >>"$work/wine.log" 2>&1
launch
waitFor 30 isActive || fail "the window is not active"
expectFocus "Edit 0 0-1"
typeWeapon1 12,5 2 1
xdotool key --delay 40 shift+Tab shift+Tab shift+Tab space
expectField shift+Tab 187,5 "Edit27 with a German decimal separator"
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d . /f >>"$work/wine.log" 2>&1
probe settingchange
xdotool key --delay 40 Tab Tab
xdotool type --delay 40 12.5
xdotool key --delay 40 shift+Tab space
expectField shift+Tab 187.5 "Edit27 after the decimal separator changed"
xdotool key alt+F4
expectEnd "Alt+F4, German"

# At 120 pixels per inch the font is 14 pixels high, MS Sans Serif's "0" 16
# high, so every control's edges scale by 16/13 (Edit1: 80,64 97x21 becomes
# 98,79 to 218 with the field's height 16 + 8); the outer size stays, and the
# larger controls scroll.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >>"$work/wine.log" 2>&1
launch
expectFocus "Edit 0 0-1 @98,79,218,103 "
expectWindow 'Weapon Quorvane' "197,114 716x480 visible - - hscroll vscroll -"
# The taskbar button's close command closes the main window.
probe syscommand Quorvane close
expectEnd "the taskbar's close command"

echo "PASS: quorvane.exe under Wine: designed frame, focus, keys, results, error reports," \
  "scrolling, show commands 3 and 7, end of session, decimal separator, 120 dpi, exit code 0" \
  "time, in $((SECONDS - started)) s"
