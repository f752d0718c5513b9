; The installer of Ostrel USB Loader: the program in Program Files, a Start-menu
; shortcut, and an uninstaller listed in Apps & features. Uninstalling removes what was
; installed and nothing else: each user's configuration folder stays.
;
; Built on Linux with Debian's makensis:
;   makensis -DEXE=path/to/OstrelUSBLoader.exe -DOUTFILE=path/to/setup.exe installer.nsi

!ifndef EXE
  !error "Pass the program to install: -DEXE=path/to/OstrelUSBLoader.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "OstrelUSBLoader-0.9.0.1-setup.exe"
!endif

!define APPNAME "Ostrel USB Loader"
!define EXENAME "OstrelUSBLoader.exe"
!define VERSION "0.9.0.1"
!define PUBLISHER "Alex Marin"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APPNAME}"

; The program is 64-bit, so the installer is too: it then sees the real Program Files
; and the 64-bit registry, with no redirection to undo.
Target amd64-unicode
SetCompressor /SOLID lzma
Name "${APPNAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APPNAME}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APPNAME} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Freeware, written by ${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  ; The shortcut goes to every user's Start menu, as the program goes to Program Files.
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "/oname=${EXENAME}" "${EXE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\${EXENAME}"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\${EXENAME},0"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  ; Only the files this installer put there: a folder the user chose may hold others,
  ; and RMDir without /r leaves it when it is not empty.
  Delete "$INSTDIR\${EXENAME}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APPNAME}.lnk"
  DeleteRegKey HKLM "${UNINSTKEY}"
  ; The configuration folder in each user's local application data is the user's own
  ; (settings, help export, INI backup) and is left as it is.
SectionEnd
