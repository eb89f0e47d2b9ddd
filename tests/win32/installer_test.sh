#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix: a silent install
# for the current user puts the program, its uninstaller, a Start-menu
# shortcut and the Apps & features entry, with the version, in place; the
# installed program starts from the shortcut and calculates once; a silent
# uninstall leaves no file, shortcut or registry key behind.
set -euo pipefail

usage='usage: installer_test.sh PATH_TO_SETUP_EXE PATH_TO_PROBE_EXE VERSION'
setup=${1:?$usage}
probeExe=${2:?$usage}
version=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"

user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
folder=$home/AppData/Local/Programs/Quorvane
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'

# /S: silent. The installer and the uninstaller hand over to other processes;
# wineserver -w waits until every Windows process has ended.
wine "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed"
wineserver -w
[[ -f $folder/quorvane.exe && -f $folder/uninstall.exe ]] || fail "not installed: $(ls -R "$home")"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
wine reg query "$key" /v UninstallString >"$work/key.log" 2>&1 || fail "no Apps & features entry"
grep -q 'uninstall.exe' "$work/key.log" || fail "uninstall string: $(cat "$work/key.log")"
wine reg query "$key" /v DisplayVersion >"$work/key.log" 2>&1 || fail "no DisplayVersion"
grep -q "REG_SZ[[:space:]]*${version}[[:space:]]*\$" "$work/key.log" ||
  fail "DisplayVersion is not $version: $(tr -d '\r' <"$work/key.log")"

# The installed program, started as the Start menu starts it, calculates.
wine start /wait /unix "$shortcut" >"$work/program.log" 2>&1 &
programPid=$!
pids+=("$programPid")
waitFor 60 xdotool search --name '^Weapon Quorvane$' || fail "the installed program did not start"
window=$(xdotool search --name '^Weapon Quorvane$' | head -n1)
waitFor 30 isActive || fail "its window is not active"
expectFocus "Edit 0 0-1"
typeWeapon1 100 2 0.75
# Shift+Tab three times from Edit3 reaches the button, Space presses it, and
# three more reach Edit25, whose text a field reached by the keyboard selects.
xdotool key --delay 40 shift+Tab shift+Tab shift+Tab space shift+Tab shift+Tab
expectField shift+Tab 37.5 "Edit25 of the installed program"
xdotool key alt+F4
expectEnd "Alt+F4"
wineserver -w

wine "$folder/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
wineserver -w
[[ ! -e $folder ]] || fail "left behind: $(ls -R "$folder")"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left"
if wine reg query "$key" >/dev/null 2>&1; then
  fail "the Apps & features entry is left"
fi
echo "PASS: installed silently, calculated 37.5 from the Start menu, uninstalled without a trace"
