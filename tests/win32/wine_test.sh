# Shared by the tests that run Windows programs under Wine. Source it: it
# brings tests/lib/window.sh (a private X server with a window manager), a
# fresh Wine prefix in the work folder (set up by cmake/wine-prefix.sh, its
# Wine server stopped on exit, WINEPREFIX exported) and probe.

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
