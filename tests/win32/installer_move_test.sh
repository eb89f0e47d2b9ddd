#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix, over a Quorvane
# installed in another folder than the one it is told to install into: it
# installs Quorvane silently into the folder it proposes (the installed
# version), and is then run again with "Quorvane2" beside it as its folder:
# 1. with the installed program running, silent with /D=: exit code 2;
# 2. still running, through its pages, the folder typed into the folder
#    page: the box that asks to close Quorvane, with Retry and Cancel; its
#    Cancel button gives exit code 1;
# (neither run changes any file, shortcut or Apps & features entry, nor
# makes the other folder)
# 3. again through its pages: the box; once the program is closed (Alt+F4),
#    Retry goes on to the end;
# 4. silent with /D= back into the first folder.
# After 3 and 4 the installed version's own uninstaller has removed it, its
# folder included; the one Apps & features entry names the new folder, whose
# program calculates from the Start-menu shortcut. A silent uninstall then
# leaves nothing.
set -euo pipefail

usage='usage: installer_move_test.sh PATH_TO_SETUP_EXE PATH_TO_PROBE_EXE VERSION'
setup=${1:?$usage}
probeExe=${2:?$usage}
version=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_test.sh
source "$here/wine_test.sh"
# shellcheck source=installer_steps.sh
source "$here/installer_steps.sh"

first=$folder
# Without a space: NSIS takes everything after /D= as the folder, and Wine
# puts an argument with a space in quotes, which would then end the folder.
other=${first}2
winFirst=$(windowsPath "$first")
winOther=$(windowsPath "$other")

# expectRefused WHAT: the installed version as it was before, and no other
# folder made.
expectRefused() {
  [[ $(installedState) == "$before" ]] ||
    fail "$1 changed: $(diff <(echo "$before") <(installedState))"
  [[ ! -e $other ]] || fail "$1 made $other: $(ls -R "$other")"
}

# expectMoved FROM TO: Quorvane installed in TO, the installed version's
# folder FROM gone, and the program started from the shortcut calculates.
expectMoved() {
  [[ ! -e $1 ]] || fail "the installed version is left in $1: $(ls -R "$1")"
  folder=$2
  expectInstalled "$version"
  startFromShortcut
  calculateOnce
  closeProgram
  wineserver -w
}

# toOtherFolder: the installer through its pages; on the folder page, which
# proposes the installed folder, End and "2" (after a BackSpace over the
# backslash NSIS shows at its end) make it the other folder; Enter installs.
toOtherFolder() {
  startSetup "$setup"
  onFolderPage "$winFirst"
  xdotool key End
  [[ $(folderFieldText) != *\\ ]] || xdotool key BackSpace
  xdotool type 2
  askUntil 100 folderFieldHolds "$winOther" ||
    fail "the folder field: $(folderFieldText), expected $winOther"
  xdotool key Return
}

installSilently "$setup"
expectInstalled "$version"
startFromShortcut
before=$(installedState)

echo "1. running in $winFirst: silent with /D=$winOther"
status=0
runSetup "$setup" /S "/D=$winOther" || status=$?
[[ $status == 2 ]] || fail "the silent installer ended with exit code $status, expected 2"
expectRefused "the refused silent installer"

echo "2. still running: through the pages into $winOther, Cancel"
toOtherFolder
expectRunningBox
xdotool key Tab
expectSetupFocus 'Quorvane Setup' 'Button Cancel'
xdotool key space
expectSetupEnd 1
expectRefused "the cancelled installer"

echo "3. through the pages into $winOther, Retry once Quorvane is closed"
toOtherFolder
expectRunningBox
closeProgram
activate "$setupX"
expectSetupFocus 'Quorvane Setup' 'Button &Retry'
xdotool key Return
finishPages
expectMoved "$first" "$other"

echo "4. silent with /D=$winFirst"
installSilently "$setup" "/D=$winFirst"
expectMoved "$other" "$first"

uninstallSilently
expectNothingLeft
[[ ! -e $other ]] || fail "left: $(ls -R "$other")"
echo "PASS: over Quorvane installed in another folder, refused while it runs (silent: exit code 2," \
  "Cancel: 1, nothing changed), installed after Retry once closed and silently, the installed" \
  "version removed by its own uninstaller, one Apps & features entry for the new folder"
