#!/usr/bin/env bash
# A UxTheme.dll planted beside the program, as in a Downloads folder that
# someone else can write to, is never loaded: the program takes the DLLs it
# needs from Windows' system folder only. Wine prefers its own built-in DLLs
# and would never load a planted one anyway; uxtheme=n,b makes it look for a
# DLL on disk first, in the order Windows searches, the program's folder
# first.
# The planted DLL leaves a marker beside itself when its code runs. So that
# the test cannot pass for nothing, the probe, from the same folder, loads
# "uxtheme.dll" by name first and must meet the planted DLL; then the program
# runs until its window is drawn and is closed, and no marker may appear.
# The program keeps DLLs to the system folder twice: from its entry on
# (SetDefaultDllDirectories), and in its own load of UxTheme.dll. The second
# is tried on its own by visual_style_load.exe, which starts without the
# first: in the program it could not show, because Windows' own DLLs load
# UxTheme.dll before the window does, and a later load of the same name gets
# the module already loaded.
set -euo pipefail

usage='usage: planted_dll_test.sh PATH_TO_QUORVANE_EXE PATH_TO_PROBE_EXE PATH_TO_PLANTED_DLL'
usage+=' PATH_TO_VISUAL_STYLE_LOAD_EXE'
program=${1:?$usage}
probeExe=${2:?$usage}
planted=${3:?$usage}
loader=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"
keepWineServer
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;uxtheme=n,b"

downloads=$work/Downloads
mkdir "$downloads"
cp "$program" "$downloads/quorvane.exe"
cp "$probeExe" "$downloads/probe.exe"
cp "$planted" "$downloads/uxtheme.dll"
cp "$loader" "$downloads/visual_style_load.exe"
marker=$downloads/planted-dll-loaded

[[ $(wine "$downloads/probe.exe" load uxtheme.dll 2>>"$work/probe.log" | tr -d '\r') == loaded ]] ||
  fail "the probe could not load uxtheme.dll"
[[ -e $marker ]] || fail "a DLL beside a program is not loaded first: the test would prove nothing"
rm "$marker"

wine "$downloads/quorvane.exe" >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")
# A planted DLL runs its code as it is loaded, before the program's own; the
# process it has got into may never show its window.
plantedOrWindow() { [[ -e $marker ]] || mainWindowOrEnd; }
waitFor 60 plantedOrWindow || fail "the window did not appear"
[[ ! -e $marker ]] || fail "the program loaded the UxTheme.dll planted beside it"
findMainWindow
waitFor 30 isActive || fail "the window is not active"
dumpWhenDrawn "$mainCaption" "$window" "$work/window.xwd"
xdotool key alt+F4
expectEnd "Alt+F4"
[[ ! -e $marker ]] || fail "the program loaded the UxTheme.dll planted beside it"

loaded=$(wine "$downloads/visual_style_load.exe" 2>>"$work/loader.log" | tr -d '\r')
[[ ! -e $marker ]] || fail "the window's own load took the UxTheme.dll planted beside it"
[[ ${loaded,,} == 'c:\windows\system32\uxtheme.dll' ]] ||
  fail "the window's own load gave $loaded, not the system's UxTheme.dll"

echo "PASS: the UxTheme.dll planted beside the program was not loaded, by the program nor by" \
  "its load of UxTheme.dll alone; the window came up"
