# Shared by the tests that run Windows programs under Wine on the private X
# server of tests/lib/session.sh: a fresh Wine prefix in the work folder (set
# up by cmake/wine-prefix.sh), whose Wine server stops on exit. Source it
# after session.sh; it exports WINEPREFIX.

# shellcheck source=../../cmake/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-prefix.sh"
atExit+=("wineserver -k")
makeWinePrefix "$work/prefix" >"$work/wineboot.log" 2>&1 || fail "the Wine prefix"
