; The Windows installer: installs Quorvane for the current user only, without
; administrator rights, into the user's programs folder, with a Start-menu
; shortcut and an uninstaller that Apps & features lists.
;
; makensis -DVERSION=x.y.z -DPROGRAM=path\to\quorvane.exe -DOUTFILE=setup.exe quorvane.nsi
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

Name "Quorvane"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
InstallDir "$LOCALAPPDATA\Programs\Quorvane"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quorvane"
VIAddVersionKey "FileDescription" "Quorvane setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Quorvane developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=quorvane.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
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
  Delete "$SMPROGRAMS\Quorvane.lnk"
  Delete "$INSTDIR\quorvane.exe"
  ; This runs from a copy in the temporary folder, started by uninstall.exe,
  ; which may still be ending: its file can be deleted only once it has, so
  ; the deletion is tried again until then, for up to a minute.
  StrCpy $0 0
  deleteUninstaller:
  Delete "$INSTDIR\uninstall.exe"
  IfFileExists "$INSTDIR\uninstall.exe" 0 uninstallerDeleted
  IntOp $0 $0 + 1
  IntCmp $0 600 uninstallerDeleted
  Sleep 100
  Goto deleteUninstaller
  uninstallerDeleted:
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
