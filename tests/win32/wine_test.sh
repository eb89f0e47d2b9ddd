# Shared by the tests that run Windows programs under Wine. Source it: it
# brings tests/lib/window.sh (a private X server with a window manager), a
# fresh Wine prefix in the work folder (set up by cmake/wine-prefix.sh, its
# Wine server stopped on exit, WINEPREFIX exported), probe and what the tests
# ask it. A test that starts the program again and again keeps one server
# for the prefix (keepWineServer), so that Wine's server and services are not
# stopped and started again between two starts.

# shellcheck source=../lib/window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/window.sh"
# shellcheck source=../../cmake/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-prefix.sh"
atExit+=("wineserver -k")
makeWinePrefix "$work/prefix" >"$work/wineboot.log" 2>&1 || fail "the Wine prefix"

# probe COMMAND ARGS...: asks the probe (tests/win32/probe.cpp, its path in
# probeExe) about the program's windows from inside Wine; its answer without
# carriage returns.
probe() { wine "$probeExe" "$@" 2>>"$work/probe.log" | tr -d '\r'; }

# Wine keeps a Windows clipboard of its own, and takes over what another X
# program put on the X clipboard only when its clipboard thread gets round to
# it: a copy that the program made in between would be overwritten. A text is
# on the clipboard once Wine has it too.
clipboardTaken() { clipboardIs "$1" && [[ $(probe clipboard) == "$1" ]]; }

# expectFocus FOCUS: within 100 tries the control with the focus in the main
# window is described (probe focus) by a text that begins with FOCUS.
focusIs() { [[ $(probe focus 'Weapon Quorvane') == "$1"* ]]; }
expectFocus() {
  askUntil 100 focusIs "$1" ||
    fail "focus: $(probe focus 'Weapon Quorvane' | cut -c1-300), expected $(cut -c1-300 <<<"$1")"
}

# dumpWhenDrawn TITLE X_WINDOW FILE: the dump of the window so titled in
# FILE, once it has painted everything and the dumps have settled.
dumpWhenDrawn() {
  askUntil 100 painted "$1" || fail "$1 is still painting"
  dumpSettled "$2" "$3"
}
painted() { [[ $(probe painted "$1") == yes ]]; }
