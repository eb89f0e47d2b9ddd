; The Windows installer: installs Quorvane for the current user only, without
; administrator rights, into the user's programs folder, with a Start-menu
; shortcut and an uninstaller that Apps & features lists.
;
; Over an installed version it removes that one first with that version's
; own uninstaller, run silently, so that nothing of it is left, and installs
; into the same folder unless the user picks another. While Quorvane runs
; from the installed folder its program cannot be replaced, so before
; changing anything the installer (and the uninstaller likewise) asks the
; user to close it, with Retry and Cancel; Cancel, and a silent run (/S), end
; with a non-zero exit code and nothing changed.
;
; makensis -DVERSION=x.y.z -DVERSION_NUMBERS=x.y.z.0 -DPROGRAM=path\to\quorvane.exe
;   -DOUTFILE=setup.exe quorvane.nsi
;
; VERSION is the version as the user reads it, a pre-release's included;
; VERSION_NUMBERS the four numbers of Windows' version resources
; (scripts/lib/version.py).
;
; With -DSIGN=path/to/sign.sh (packaging/windows/sign.sh, which takes the keys
; from the environment), the uninstaller is signed before it is packed, and
; the installer once it is written. Without it nothing is signed, and nothing
; in the installer changes.

Unicode true
; A 64-bit installer, like the program it installs.
Target amd64-unicode
SetCompressor /SOLID lzma
; The installed files get the time of their installation: no build time is
; recorded, so the same program makes the same installer.
SetDateSave off

!ifndef VERSION
  !error "VERSION must be defined"
!endif
!ifndef VERSION_NUMBERS
  !error "VERSION_NUMBERS must be defined"
!endif
!ifndef PROGRAM
  !error "PROGRAM must be defined"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined"
!endif

!ifdef SIGN
  !uninstfinalize 'bash "${SIGN}" "%1"' = 0
  !finalize 'bash "${SIGN}" "%1"' = 0
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

!include LogicLib.nsh

Name "Quorvane"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
InstallDir "$LOCALAPPDATA\Programs\Quorvane"
; Over an installed version, its folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif
VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "Quorvane"
VIAddVersionKey "FileDescription" "Quorvane setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Quorvane developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The exit codes: 1 when the user cancels, 2 when the installer or
; uninstaller stops by itself (as NSIS's own), the program running among the
; reasons when silent.
!define CANCELLED 1
!define FAILED 2

; waitUntilClosed FOLDER: returns once no Quorvane runs from FOLDER. Windows,
; and Wine likewise, refuses to open a running program's file for writing
; (its image is mapped), which is what replacing or deleting it needs: a
; quorvane.exe that opens for writing is not running, and opening it changes
; nothing. While it runs, a message box asks the user to close it, with Retry
; and Cancel; Cancel, and a silent run, end here with nothing changed.
!macro defineWaitUntilClosed un
  Function ${un}waitUntilClosed
    Exch $0
    Push $1
    check:
    ${If} ${FileExists} "$0\quorvane.exe"
      ClearErrors
      FileOpen $1 "$0\quorvane.exe" a
      ${IfNot} ${Errors}
        FileClose $1
      ${Else}
        DetailPrint "Quorvane is running from $0"
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
          "Quorvane is running. Close it, then click Retry to go on, or Cancel to stop and leave Quorvane as it is." \
          /SD IDCANCEL IDRETRY check
        ${If} ${Silent}
          SetErrorLevel ${FAILED}
        ${Else}
          SetErrorLevel ${CANCELLED}
        ${EndIf}
        Quit
      ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd
!macroend
!insertmacro defineWaitUntilClosed ""
!insertmacro defineWaitUntilClosed "un."

; fail MESSAGE: ends the installation as failed, MESSAGE told (in a silent
; run only in the exit code).
!macro fail message
  DetailPrint "${message}"
  MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
  SetErrorLevel ${FAILED}
  Abort
!macroend

Var previousFolder

Section
  SetShellVarContext current
  ; Nothing is changed before Quorvane is closed, in the folder it is
  ; installed into and in the one an installed version is in.
  ReadRegStr $previousFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  Push $INSTDIR
  Call waitUntilClosed
  ${If} $previousFolder != ""
  ${AndIf} $previousFolder != $INSTDIR
    Push $previousFolder
    Call waitUntilClosed
  ${EndIf}

  ; The installed version goes first, through its own uninstaller, which
  ; knows its files. A copy of it runs from the installer's temporary folder
  ; with the installed folder given (_?=), as uninstall.exe itself would
  ; start it, so that it removes everything, itself included, and the
  ; installer can wait for it to end: run where it is, it would wait in vain
  ; (1.0.0's for a minute) to delete its own file.
  ${If} $previousFolder != ""
  ${AndIf} ${FileExists} "$previousFolder\uninstall.exe"
    DetailPrint "Removing the installed version from $previousFolder"
    InitPluginsDir
    ClearErrors
    CopyFiles /SILENT "$previousFolder\uninstall.exe" "$PLUGINSDIR\uninstall.exe"
    ${IfNot} ${Errors}
      ExecWait '"$PLUGINSDIR\uninstall.exe" /S _?=$previousFolder' $0
    ${EndIf}
    ${If} ${Errors}
    ${OrIf} $0 != 0
    ${OrIf} ${FileExists} "$previousFolder\quorvane.exe"
      !insertmacro fail "The installed Quorvane could not be removed. Close Quorvane and run the setup again."
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  ClearErrors
  File "/oname=quorvane.exe" "${PROGRAM}"
  ${If} ${Errors}
    !insertmacro fail "Quorvane could not be written to $INSTDIR."
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro fail "Quorvane's uninstaller could not be written to $INSTDIR."
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\quorvane.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Push $INSTDIR
  Call un.waitUntilClosed
  Delete "$SMPROGRAMS\Quorvane.lnk"
  Delete "$INSTDIR\quorvane.exe"
  ; Started the usual way, this runs from a copy in the temporary folder,
  ; started by uninstall.exe, which may still be ending: its file can be
  ; deleted only once it has, so the deletion is tried again until then, for
  ; up to a minute. Run where it is (with _?= and no copy), its own file is
  ; in use until it ends: whoever ran it deletes it, and it does not wait.
  Delete "$INSTDIR\uninstall.exe"
  ${If} $EXEDIR != $INSTDIR
    StrCpy $0 0
    ${While} ${FileExists} "$INSTDIR\uninstall.exe"
      ${IfThen} $0 >= 600 ${|} ${ExitWhile} ${|}
      Sleep 100
      Delete "$INSTDIR\uninstall.exe"
      IntOp $0 $0 + 1
    ${EndWhile}
  ${EndIf}
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
