# Shared by the tests of the Windows installer under Wine: where a per-user
# install puts Quorvane, silent installs and uninstalls, the installer
# through its pages with real keys, what an installed Quorvane must look
# like, what is left after an uninstall, and the installed program started
# from its Start-menu shortcut. Source it after wine_test.sh.

user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
# Where Quorvane is installed: the folder the installer proposes first. A
# test that installs elsewhere sets it to that folder.
folder=$home/AppData/Local/Programs/Quorvane
startMenu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut=$startMenu/Quorvane.lnk
uninstallKeys='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
key="$uninstallKeys\\Quorvane"

# windowsPath PATH: PATH, a file or folder of the prefix, as Windows names it.
windowsPath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# runSetup SETUP ARG...: the installer (or uninstaller) with ARGs; its exit
# code. The process's own: it hands over to no other process.
runSetup() {
  local status=0
  wine "$@" >>"$work/setup.log" 2>&1 || status=$?
  return "$status"
}

# installSilently SETUP [ARG...]: a silent install (/S, then ARGs) that must
# succeed. Nothing of Quorvane may be running: wineserver -w waits until
# every Windows process has ended.
installSilently() {
  runSetup "$1" /S "${@:2}" || fail "the installer $(basename "$1") failed with exit code $?"
  wineserver -w
}

# uninstallSilently: the installed uninstaller, silent, as Apps & features
# runs it: it starts a copy of itself in the temporary folder, which does the
# work, and ends; wineserver -w waits for that copy too.
uninstallSilently() {
  runSetup "$folder/uninstall.exe" /S || fail "the uninstaller failed"
  wineserver -w
}

# expectInstalled VERSION [PROGRAM]: the program and its uninstaller in the
# folder and nothing else, the Start-menu shortcut, and one Apps & features
# entry, of VERSION, which names the folder and its uninstaller. With
# PROGRAM, the installed program is that file, byte for byte.
expectInstalled() {
  local files
  files=$(cd "$folder" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | xargs) ||
    fail "not installed: $(find "$home" -ipath '*quorvane*')"
  [[ $files == 'quorvane.exe uninstall.exe' ]] || fail "the folder holds: $files"
  if (($# > 1)); then
    cmp -s "$2" "$folder/quorvane.exe" || fail "the installed program is not $2"
  fi
  [[ -f $shortcut ]] || fail "no Start-menu shortcut"
  wine reg query "$key" >"$work/key.log" 2>&1 || fail "no Apps & features entry"
  local where
  where=$(windowsPath "$folder")
  expectEntryValue DisplayVersion "$1"
  expectEntryValue InstallLocation "$where"
  expectEntryValue UninstallString "\"$where\\uninstall.exe\""
  local entries
  entries=$(wine reg query "$uninstallKeys" /s 2>/dev/null | tr -d '\r' |
    grep -c 'DisplayName[[:space:]]*REG_SZ[[:space:]]*Quorvane$' || true)
  [[ $entries == 1 ]] || fail "$entries Apps & features entries named Quorvane"
}
# expectEntryValue NAME VALUE: the string NAME of the Apps & features entry
# (as key.log holds it) is VALUE.
expectEntryValue() {
  local value
  value=$(tr -d '\r' <"$work/key.log" | sed -n "s/^ *$1 *REG_SZ *//p")
  [[ $value == "$2" ]] || fail "the Apps & features entry's $1 is '$value', expected '$2'"
}

# expectNothingLeft: no file, folder, shortcut or registry key of Quorvane.
expectNothingLeft() {
  [[ ! -e $folder ]] || fail "left behind: $(ls -R "$folder")"
  [[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left"
  if wine reg query "$key" >/dev/null 2>&1; then
    fail "the Apps & features entry is left"
  fi
}

# installedState: every file and folder of the install and of the Start
# menu, with its size, time and contents, and every Apps & features entry:
# two states are equal only when nothing of them was touched in between.
installedState() {
  find "$folder" "$startMenu" -printf '%p %s %T@\n' 2>&1 | LC_ALL=C sort
  find "$folder" "$startMenu" -type f -exec sha256sum {} + 2>&1 | LC_ALL=C sort
  wine reg query "$uninstallKeys" /s 2>&1 | tr -d '\r'
}

# startFromShortcut: the installed program, started as the Start menu starts
# it; sets window and programPid once its main window is active. Through a
# shortcut, start /wait does not wait for the program: the program's process
# is the one whose window it is (_NET_WM_PID, which Wine sets).
startFromShortcut() {
  wine start /unix "$shortcut" >"$work/program.log" 2>&1 || fail "the shortcut did not start"
  waitFor 60 xdotool search --name "^$mainCaption\$" || fail "the installed program did not start"
  window=$(xdotool search --name "^$mainCaption\$" | head -n1)
  programPid=$(xdotool getwindowpid "$window")
  waitFor 30 isActive || fail "its window is not active"
}

# calculateOnce: in the program that startFromShortcut started, the first
# weapon's 100, 2 and 0.75 give 37.5.
calculateOnce() {
  expectFocus "Edit 0 0-1"
  typeWeapon1 100 2 0.75
  # Shift+Tab three times from Edit3 reaches the button, Space presses it, and
  # three more reach Edit25, whose text a field reached by the keyboard
  # selects.
  xdotool key --delay 40 shift+Tab shift+Tab shift+Tab space shift+Tab shift+Tab
  expectField shift+Tab 37.5 "Edit25 of the installed program"
}

# closeProgram: Alt+F4 on the program's main window; its process ends and
# its window goes. A process that has ended may stay a zombie for a while
# (Wine's processes are not this shell's children).
closeProgram() {
  activate "$window"
  xdotool key alt+F4
  waitFor 30 programEnded || fail "the program did not end after Alt+F4"
  waitFor 20 bash -c "! xdotool search --name '^$mainCaption\$'" ||
    fail "the window is still there after Alt+F4"
}
programEnded() {
  local state
  state=$(ps -o stat= -p "$programPid" || true)
  [[ -z $state || $state == Z* ]]
}

# activate X_WINDOW: X_WINDOW becomes the active window. The request is made
# again until the window manager has done it: a window that is still being
# mapped, or was just left by a closing one, may miss the first.
activate() { waitFor 30 activated "$1" || fail "window $1 did not become active"; }
activated() {
  [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]] && return 0
  xdotool windowactivate "$1" 2>/dev/null
  return 1
}

# The installer with its pages, as a person goes through them with the keys.

# startSetup SETUP ARG...: the installer with ARGs, with its pages; sets
# setupPid.
startSetup() {
  wine "$@" >>"$work/setup.log" 2>&1 &
  setupPid=$!
  pids+=("$setupPid")
}

# setupWindow TITLE: the X window so titled, once there and active; its id
# in setupX. The installer's main window is titled after its page
# ("Quorvane Setup: Installation Folder"), its message boxes
# "Quorvane Setup".
setupWindow() {
  waitFor 60 xdotool search --name "^$1\$" || fail "no window '$1'"
  setupX=$(xdotool search --name "^$1\$" | head -n1)
  activate "$setupX"
}

# expectSetupFocus TITLE TEXT: the focus in that window (probe focus) is on
# a control described by a text that begins with TEXT.
setupFocusIs() { [[ $(probe focus "$1") == "$2"* ]]; }
expectSetupFocus() {
  askUntil 100 setupFocusIs "$1" "$2" || fail "focus in '$1': $(probe focus "$1"), expected $2"
}

# onFolderPage WINDOWS_FOLDER: the folder page is active, and its folder
# field has the focus and holds WINDOWS_FOLDER.
onFolderPage() {
  setupWindow 'Quorvane Setup: Installation Folder'
  askUntil 100 folderFieldHolds "$1" ||
    fail "the folder page: $(probe focus 'Quorvane Setup: Installation Folder'), expected $1"
}
# folderFieldHolds WINDOWS_FOLDER: the folder field has the focus and holds
# WINDOWS_FOLDER (NSIS shows the folder it proposes with a backslash at the
# end).
folderFieldHolds() {
  local text
  text=$(folderFieldText) || return 1
  [[ ${text%\\} == "$1" ]]
}
# folderFieldText: the text of the folder field, which has the focus.
folderFieldText() {
  local focus
  focus=$(probe focus 'Quorvane Setup: Installation Folder')
  [[ $focus == 'Edit '* ]] || return 1
  # "Edit TEXT START-END @PLACE in SIZE"
  focus=${focus% @*}
  focus=${focus% *}
  echo "${focus#Edit }"
}

# finishPages: on the last page Enter closes the installer, exit code 0.
finishPages() {
  setupWindow 'Quorvane Setup: Completed'
  expectSetupFocus 'Quorvane Setup: Completed' 'Button &Close'
  xdotool key Return
  expectSetupEnd 0
}

# expectSetupEnd CODE: the installer ends with exit code CODE.
setupEnded() { ! kill -0 "$setupPid" 2>/dev/null; }
expectSetupEnd() {
  waitFor 60 setupEnded || fail "the installer did not end"
  local status=0
  wait "$setupPid" || status=$?
  [[ $status == "$1" ]] || fail "the installer ended with exit code $status, expected $1"
}

# expectRunningBox: the installer's message box asks to close Quorvane, with
# Retry (which has the focus) and Cancel, and is active.
expectRunningBox() {
  setupWindow 'Quorvane Setup'
  [[ $(probe box 'Quorvane Setup') == 'Quorvane is running. Close it,'* ]] ||
    fail "the box says: $(probe box 'Quorvane Setup')"
  [[ $(probe boxlayout 'Quorvane Setup') == *' &Retry,Cancel '* ]] ||
    fail "the box's buttons: $(probe boxlayout 'Quorvane Setup')"
  expectSetupFocus 'Quorvane Setup' 'Button &Retry'
}
