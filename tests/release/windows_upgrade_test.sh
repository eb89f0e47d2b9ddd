#!/usr/bin/env bash
# A release's Windows installer over an older release's installed Quorvane,
# under Wine, with the releases' own files:
#
#   tests/release/windows_upgrade_test.sh OLD_RELEASE_DIR NEW_RELEASE_DIR
#
# Each folder is one that scripts/release.sh writes (dist/release/quorvane-V):
# its quorvane-V-setup.exe and quorvane-V-windows.exe, checked against its
# SHA256SUMS, are used, and V is taken from their names. Run it from the root
# of a clone in which scripts/release.sh has just run: it builds the probe
# (tests/win32/probe.cpp) in build/windows, which that configured.
#
# In a fresh Wine prefix of its own, on an X server of its own, with the old
# version installed silently each time:
# 1. the new installer, silent (/S);
# 2. the new installer through its pages, driven with real keys: its folder
#    page proposes the installed folder;
# 3. with the old program running, the new installer, silent: it fails with
#    exit code 2, and every installed file, the shortcut and the Apps &
#    features entries are as they were, to the byte and the time;
# 4. with the old program still running, the new installer through its
#    pages: it asks to close Quorvane, with Retry and Cancel; Cancel ends it
#    with exit code 1 and nothing changed; run again, once Quorvane is closed
#    (Alt+F4 on its window), Retry goes on to the end.
# After each install: the program is the new release's, byte for byte, with
# its uninstaller and nothing else in the folder; one Apps & features entry,
# of the new version; the Start-menu shortcut starts the program, which
# calculates 37.5 from 100, 2 and 0.75; no file of the old version is left
# anywhere in the prefix. Then a silent uninstall leaves nothing.
set -euo pipefail

(($# == 2)) || {
  echo 'usage: windows_upgrade_test.sh OLD_RELEASE_DIR NEW_RELEASE_DIR' >&2
  exit 2
}
oldRelease=$(cd "$1" && pwd)
newRelease=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ ! -f build/windows/CMakeCache.txt ]]; then
  echo "windows_upgrade_test.sh: no build/windows here; run it where scripts/release.sh has run" >&2
  exit 2
fi

# shellcheck source=../win32/wine_test.sh
source "$root/tests/win32/wine_test.sh"

# releaseVersion FOLDER: the version of the one installer in FOLDER, once
# the installer and the program check out against its SHA256SUMS.
releaseVersion() {
  local setups version
  setups=("$1"/quorvane-*-setup.exe)
  [[ ${#setups[@]} == 1 && -f ${setups[0]} ]] || fail "not one quorvane-V-setup.exe in $1"
  version=${setups[0]##*/quorvane-}
  version=${version%-setup.exe}
  local files=("quorvane-$version-setup.exe" "quorvane-$version-windows.exe")
  local names="quorvane-${version//./\\.}-(setup|windows)\\.exe"
  [[ -f $1/SHA256SUMS ]] || fail "no SHA256SUMS in $1"
  (cd "$1" && grep -E "^[0-9a-f]{64} [ *]$names\$" SHA256SUMS >"$work/sums" &&
    [[ $(wc -l <"$work/sums") == 2 ]] && sha256sum --check --quiet "$work/sums") >&2 ||
    fail "${files[*]} do not check out against $1/SHA256SUMS"
  echo "$version"
}
oldVersion=$(releaseVersion "$oldRelease")
newVersion=$(releaseVersion "$newRelease")
[[ $oldVersion != "$newVersion" && $(printf '%s\n' "$oldVersion" "$newVersion" | sort -V | tail -n1) == "$newVersion" ]] ||
  fail "$newVersion is not newer than $oldVersion"
oldSetup=$oldRelease/quorvane-$oldVersion-setup.exe
oldProgram=$oldRelease/quorvane-$oldVersion-windows.exe
newSetup=$newRelease/quorvane-$newVersion-setup.exe
newProgram=$newRelease/quorvane-$newVersion-windows.exe

cmake --build build/windows --target quorvane_probe >"$work/build.log" 2>&1 || fail "the probe did not build"
probeExe=$PWD/build/windows/tests/win32/quorvane_probe.exe

# shellcheck source=../win32/installer_steps.sh
source "$root/tests/win32/installer_steps.sh"
winFolder=$(windowsPath "$folder")
started=$SECONDS

# installOld: the old release installed silently, as it installs itself; its
# uninstaller kept aside, to be found nowhere once the new one is in.
installOld() {
  installSilently "$oldSetup"
  expectInstalled "$oldVersion" "$oldProgram"
  cp "$folder/uninstall.exe" "$work/old-uninstall.exe"
}

# sameFiles FILE: every file of the prefix's drive C: with FILE's contents.
sameFiles() {
  find "$WINEPREFIX/drive_c" -type f -size "$(stat -c %s "$1")c" -print0 |
    while IFS= read -r -d '' each; do
      if cmp -s "$each" "$1"; then echo "$each"; fi
    done
}

# expectUpgraded: the new release installed, and nothing of the old one left:
# neither its program nor its uninstaller anywhere, nor any other file or
# folder named after Quorvane but the install's own and the shortcut. Then
# the program, started from the shortcut, calculates.
expectUpgraded() {
  expectInstalled "$newVersion" "$newProgram"
  local left
  left=$({
    sameFiles "$oldProgram"
    sameFiles "$work/old-uninstall.exe"
  })
  [[ -z $left ]] || fail "the old version's files are left: $left"
  left=$(find "$home" -ipath '*quorvane*' ! -path "$folder" ! -path "$folder/quorvane.exe" \
    ! -path "$folder/uninstall.exe" ! -path "$shortcut")
  [[ -z $left ]] || fail "left beside the install: $left"
  startFromShortcut
  calculateOnce
  closeProgram
  wineserver -w
}

# uninstallAll: the silent uninstall leaves nothing.
uninstallAll() {
  uninstallSilently
  expectNothingLeft
  [[ -z $(find "$home" -ipath '*quorvane*') ]] || fail "left: $(find "$home" -ipath '*quorvane*')"
}

# throughPages: the new installer, with its pages; on the folder page, which
# proposes the installed folder, Enter installs.
throughPages() {
  startSetup "$newSetup"
  onFolderPage "$winFolder"
  xdotool key Return
}

echo "1. $oldVersion installed, $newVersion installed silently"
installOld
installSilently "$newSetup"
expectUpgraded
uninstallAll

echo "2. $oldVersion installed, $newVersion installed through its pages"
installOld
throughPages
finishPages
expectUpgraded
uninstallAll
echo "3. $oldVersion installed and running, $newVersion run silently"
installOld
startFromShortcut
before=$(installedState)
status=0
runSetup "$newSetup" /S || status=$?
[[ $status == 2 ]] || fail "the silent installer ended with exit code $status, expected 2"
[[ $(installedState) == "$before" ]] ||
  fail "the refused installer changed: $(diff <(echo "$before") <(installedState))"

echo "4. $oldVersion still running, $newVersion through its pages: Cancel, then Retry once closed"
throughPages
expectRunningBox
xdotool key Escape
expectSetupEnd 1
[[ $(installedState) == "$before" ]] ||
  fail "the cancelled installer changed: $(diff <(echo "$before") <(installedState))"
throughPages
expectRunningBox
closeProgram
activate "$setupX"
expectSetupFocus 'Quorvane Setup' 'Button &Retry'
xdotool key Return
finishPages
expectUpgraded
uninstallAll

echo "PASS: $newVersion over $oldVersion, silent and through the pages, refused while" \
  "$oldVersion runs (silent: exit code 2, Cancel: 1, nothing changed) and installed after" \
  "Retry once closed; the new program calculates from its shortcut, nothing of $oldVersion" \
  "is left, the uninstall leaves nothing ($((SECONDS - started)) s under Wine)"
