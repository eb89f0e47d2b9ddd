#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix: a silent install
# for the current user puts the program, its uninstaller, a Start-menu
# shortcut and the Apps & features entry, with the version, in place; the
# installed program starts from the shortcut and calculates once. While it
# runs, the installer run again silently and the uninstaller both refuse
# with exit code 2 and change nothing; once it has ended, the
# installer installs over itself. A silent uninstall leaves no file, shortcut
# or registry key behind.
set -euo pipefail

usage='usage: installer_test.sh PATH_TO_SETUP_EXE PATH_TO_PROBE_EXE VERSION'
setup=${1:?$usage}
probeExe=${2:?$usage}
version=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"
# shellcheck source=installer_steps.sh
source "$here/installer_steps.sh"

installSilently "$setup"
expectInstalled "$version"

startFromShortcut
calculateOnce

# The program's file cannot be replaced while it runs: the installer and the
# uninstaller (run where it is, so that its exit code is its own) give up
# before they change anything.
before=$(installedState)
status=0
runSetup "$setup" /S || status=$?
((status == 2)) || fail "the silent installer ended with exit code $status while Quorvane was running, expected 2"
[[ $(installedState) == "$before" ]] || fail "the refused installer changed: $(diff <(echo "$before") <(installedState))"
status=0
runSetup "$folder/uninstall.exe" /S "_?=$(windowsPath "$folder")" || status=$?
((status == 2)) || fail "the silent uninstaller ended with exit code $status while Quorvane was running, expected 2"
[[ $(installedState) == "$before" ]] || fail "the refused uninstaller changed: $(diff <(echo "$before") <(installedState))"

closeProgram
wineserver -w
installSilently "$setup"
expectInstalled "$version"

uninstallSilently
expectNothingLeft
echo "PASS: installed silently, calculated 37.5 from the Start menu, refused while running, installed over itself, uninstalled without a trace"
