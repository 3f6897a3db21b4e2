; The installer of Kestrel Page Work for Windows: for the user alone, with
; no administrator rights, into the user's programs folder; a Start-menu
; entry, .kps files opened by the editor, and an uninstaller that removes
; the program and nothing of the author's (projects and game folders live
; elsewhere).  makensis -DSOURCE=PROGRAM_FOLDER -DOUTFILE=SETUP.exe
; A 64-bit installer, like the programs it installs.
Target amd64-unicode
Name "Kestrel Page Work"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\KestrelPageWork"
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrelPageWork"
!define PROGID "KestrelPageWork.Project"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Kestrel Page Work"
  SetShellVarContext current
  SetOutPath "$INSTDIR\program"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kestrel Page Work.lnk" "$INSTDIR\program\kestrel.exe"
  WriteRegStr HKCU "Software\Classes\.kps" "" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Kestrel Page Work プロジェクト"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\program\kestrel.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\program\kestrel.exe" "%1"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kestrel Page Work"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "0.90"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\program\kestrel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only what the installer put there: the program folder and the
  ; uninstaller; the folder itself only when nothing else is left in it.
  RMDir /r "$INSTDIR\program"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Kestrel Page Work.lnk"
  ReadRegStr $0 HKCU "Software\Classes\.kps" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.kps"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
