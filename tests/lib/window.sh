# Shared by the tests that drive the program's main window with real keys
# (xdotool) and read it back through the clipboard. Source it: it brings
# session.sh and main_window.sh and starts a private X server with a window
# manager, under the locale C.UTF-8 ("." separates the decimals). The caller
# sets programPid (the program's process) when it starts the program, and
# window (findMainWindow).

# shellcheck source=session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
# shellcheck source=main_window.sh
source "$(dirname "${BASH_SOURCE[0]}")/main_window.sh"
startXvfb
startWindowManager
export LC_ALL=C.UTF-8

isActive() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }

# dumpSettled X_WINDOW FILE: a dump (xwd) of the X window in FILE, taken once
# two dumps in a row agree, so that what the program painted last has reached
# the X server.
dumpSettled() {
  xwd -silent -id "$1" >"$2" || fail "xwd"
  waitFor 10 dumpAgrees "$1" "$2" || fail "the window keeps changing"
}
dumpAgrees() {
  xwd -silent -id "$1" >"$2.next" || return 1
  cmp -s "$2" "$2.next" && return 0
  mv "$2.next" "$2"
  return 1
}

# expectEnd HOW: the program ends within 30 s with exit code 0, and its
# window goes.
expectEnd() {
  local i status=0
  for ((i = 0; i < 300; i++)); do
    kill -0 "$programPid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$programPid" 2>/dev/null && fail "the program did not end after $1"
  wait "$programPid" || status=$?
  [[ $status -eq 0 ]] || fail "exit code $status after $1"
  waitFor 20 bash -c "! xdotool search --name '^$mainCaption\$'" ||
    fail "the window is still there after $1"
}

# The clipboard, set with xclip and read back. xclip takes the selection in
# a process that it leaves running, which may do so only after xclip has
# returned: a text is on the clipboard once a read gives it back.
clipboardIs() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
# clipboardTaken TEXT: a paste in the program gives TEXT. A program of the X
# server asks the selection's owner for it each time; a front end that keeps
# a clipboard of its own redefines this to look there too.
clipboardTaken() { clipboardIs "$1"; }
# setClipboard TEXT: TEXT on the clipboard, for the program too.
setClipboard() {
  printf '%s' "$1" | xclip -selection clipboard
  askUntil 100 clipboardTaken "$1" || fail "the clipboard did not take '$(head -c 100 <<<"$1")'"
}

# expectField KEY TEXT NAME: KEY moves the focus to a field, which a field
# reached by the keyboard selects whole; Ctrl+C copies it. The clipboard is
# first set to a mark of its own, so that an old copy never passes for the
# new one.
clipboardMarks=0
expectField() {
  setClipboard "none $((++clipboardMarks))"
  xdotool key --delay 40 "$1" ctrl+c
  askUntil 100 clipboardIs "$2" ||
    fail "$3 shows '$(xclip -o -selection clipboard 2>/dev/null)', expected '$2'"
}

# typeWeapon1 DAMAGE RELOAD HIT: into Edit1 to Edit3, Edit1 having the focus
# with its text selected.
typeWeapon1() {
  xdotool type --delay 40 "$1"
  xdotool key --delay 40 Tab
  xdotool type --delay 40 "$2"
  xdotool key --delay 40 Tab
  xdotool type --delay 40 "$3"
}
