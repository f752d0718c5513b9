; The installer of Ostrel USB Loader, in two modes. It carries the 64-bit and the 32-bit
; program and installs the one that fits the system, in either mode. "Just for me" needs no administrator
; rights: the program goes to the user's own programs folder (in local application
; data), with a Start-menu shortcut and an Apps & features entry for that user alone
; (HKCU). "For all users" puts it in Program Files for everyone (HKLM) and asks Windows
; for administrator rights only then. Silent installs name the mode: /S /CurrentUser or
; /S /AllUsers. Uninstalling removes what was installed and nothing else: each user's
; configuration folder (settings, help export, INI backup) stays, and an upgrade never
; touches it either.
;
; Built on Linux with Debian's makensis:
;   makensis -DVERSION=n.n.n.n -DEXE64=path/to/x64/OstrelUSBLoader.exe \
;            -DEXE32=path/to/x86/OstrelUSBLoader.exe -DICON=path/to/ostrel.ico \
;            -DMSI_UPGRADE_CODE={...} -DOUTFILE=path/to/setup.exe installer.nsi
; (packaging/packaging.cmake passes the project's version.)

!ifndef EXE64
  !error "Pass the 64-bit program: -DEXE64=path/to/x64/OstrelUSBLoader.exe"
!endif
!ifndef EXE32
  !error "Pass the 32-bit program: -DEXE32=path/to/x86/OstrelUSBLoader.exe"
!endif
!ifndef ICON
  !error "Pass the program's icon: -DICON=path/to/ostrel.ico"
!endif
!ifndef VERSION
  !error "Pass the program's version: -DVERSION=major.minor.release.build"
!endif
!ifndef OUTFILE
  !define OUTFILE "OstrelUSBLoader-${VERSION}-setup.exe"
!endif

!define APPNAME "Ostrel USB Loader"
!define EXENAME "OstrelUSBLoader.exe"
!define PUBLISHER "Alex Marin"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APPNAME}"
; The window class of the program's windows: how a running copy is found.
!define FORMCLASS "OstrelForm"
; FOLDERID_UserProgramFiles: %LOCALAPPDATA%\Programs, where per-user programs go.
!define FOLDERID_USERPROGRAMFILES "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}"

; The MSI package's upgrade code (packaging/msi.cmake): its product and the all-users mode
; share Program Files' folder, so each refuses while the other is installed.
!ifndef MSI_UPGRADE_CODE
  !error "Pass the MSI package's upgrade code: -DMSI_UPGRADE_CODE={...}"
!endif
; Where the machine functions newer than Windows 7 are looked up: GetProcAddress, or in
; the tests' build a stand-in that answers as another Windows would (tests/e2e/standin),
; named by its full path (the installer loads no DLL from its own folder by name).
!ifndef MACHINE_LOOKUP
  !define MACHINE_LOOKUP "kernel32::GetProcAddress"
!endif

; A 32-bit installer, so that it runs on 32-bit Windows too. On 64-bit Windows it puts the
; 64-bit program in the real Program Files ($PROGRAMFILES64) and writes the 64-bit view of
; the registry (SetRegView 64), as a 64-bit installer would.
Target x86-unicode
SetCompressor /SOLID lzma
Name "${APPNAME}"
OutFile "${OUTFILE}"
; Starts with the user's own rights; "for all users" starts a second, elevated copy.
RequestExecutionLevel user
ManifestDPIAware true
BrandingText "${APPNAME} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APPNAME} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Freeware, written by ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh
!include x64.nsh

Var Mode          ; AllUsers or CurrentUser
Var ModeGiven     ; 1 when the command line named the mode: no page asks for it then
Var ModeRadioMe
Var ModeRadioAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
Page custom ModePageShow ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXENAME}"
!define MUI_FINISHPAGE_RUN_TEXT "Run ${APPNAME}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Shared by installer and uninstaller (UN is "" or "un.").
!macro COMMON_FUNCTIONS UN
  ; $0 = 1 when this process has administrator rights (an elevated token under UAC).
  Function ${UN}IsAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  FunctionEnd

  ; The installed file cannot be replaced or removed while the program runs from it.
  ; Asks the user (silent: goes ahead), closes every window of the program as its close
  ; box would, and waits for the program to end; if it will not, the user may close it
  ; and retry, or stop.
  Function ${UN}CloseRunningProgram
    FindWindow $0 "${FORMCLASS}"
    ${If} $0 == 0
      Return
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
      "${APPNAME} is running and has to be closed first.$\n$\nSelect OK to close it now, or Cancel to stop." \
      /SD IDOK IDOK close
    Abort "${APPNAME} is still running."
  close:
    StrCpy $1 0
  wait:
    FindWindow $0 "${FORMCLASS}"
    ${If} $0 != 0
      ${If} $1 >= 50
        MessageBox MB_RETRYCANCEL|MB_ICONSTOP \
          "${APPNAME} did not close. Close it yourself, then select Retry." \
          /SD IDCANCEL IDRETRY close
        Abort "${APPNAME} is still running."
      ${EndIf}
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
      Sleep 200
      IntOp $1 $1 + 1
      Goto wait
    ${EndIf}
    ; The window goes before the process ends: wait until the file can be written.
    ${If} ${FileExists} "$INSTDIR\${EXENAME}"
      ${For} $1 1 25
        ClearErrors
        FileOpen $2 "$INSTDIR\${EXENAME}" a
        ${IfNot} ${Errors}
          FileClose $2
          ${Break}
        ${EndIf}
        Sleep 200
      ${Next}
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro COMMON_FUNCTIONS ""
!insertmacro COMMON_FUNCTIONS "un."

; $R9 = 64 when the system runs the 64-bit program, else 32. 64-bit Windows on an x64
; processor does; on an ARM processor only when it runs x64 programs (Windows 11 does,
; Windows 10 runs only the 32-bit one). Both questions are asked of functions found at
; run time: where IsWow64Process2 is missing (before Windows 10) the processor is no ARM
; one, and where GetMachineTypeAttributes is missing (Windows 10) no x64 program runs.
Function ChooseProgram
  StrCpy $R9 32
  ${IfNot} ${RunningX64}
    Return
  ${EndIf}
  StrCpy $R9 64
  System::Call 'kernel32::GetModuleHandleW(w "kernel32.dll") p .r0'
  System::Call '${MACHINE_LOOKUP}(p r0, m "IsWow64Process2") p .r1'
  ${If} $1 == 0
    Return
  ${EndIf}
  System::Call '::$1(p -1, *i 0 r2, *i 0 r3) i .r4'
  ; IMAGE_FILE_MACHINE_ARM64
  ${If} $4 == 0
  ${OrIf} $3 != 43620
    Return
  ${EndIf}
  StrCpy $R9 32
  System::Call '${MACHINE_LOOKUP}(p r0, m "GetMachineTypeAttributes") p .r1'
  ${If} $1 == 0
    Return
  ${EndIf}
  ; IMAGE_FILE_MACHINE_AMD64; S_OK, and UserEnabled (bit 0) in the attributes.
  System::Call '::$1(i 34404, *i 0 r2) i .r4'
  IntOp $2 $2 & 1
  ${If} $4 == 0
  ${AndIf} $2 == 1
    StrCpy $R9 64
  ${EndIf}
FunctionEnd

; $0 = 1 when a product of the MSI package is installed (for all users, in Program Files).
Function MsiProductInstalled
  StrCpy $0 0
  StrCpy $1 0
  ${Do}
    System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i r1, w .r2) i .r3'
    ${If} $3 != 0
      Return
    ${EndIf}
    ; INSTALLSTATE_DEFAULT: installed.
    System::Call 'msi::MsiQueryProductStateW(w r2) i .r3'
    ${If} $3 == 5
      StrCpy $0 1
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
FunctionEnd

; The all-users mode beside the MSI's product would put a second copy in its folder.
!define MSI_INSTALLED_TEXT \
  "${APPNAME} is already installed for all users by its MSI package: uninstall it in Apps & features first, or install just for you."

; The folder and the shell folders of the mode in $Mode. An installed copy of that mode
; is upgraded where it is.
Function SetInstallMode
  ${If} $Mode == AllUsers
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINSTKEY}" "InstallLocation"
    ${If} $0 == ""
      StrCpy $0 "$PROGRAMFILES64\${APPNAME}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTKEY}" "InstallLocation"
    ${If} $0 == ""
      GetKnownFolderPath $0 ${FOLDERID_USERPROGRAMFILES}
      ${If} $0 == ""
        StrCpy $0 "$LOCALAPPDATA\Programs"
      ${EndIf}
      StrCpy $0 "$0\${APPNAME}"
    ${EndIf}
  ${EndIf}
  StrCpy $INSTDIR $0
FunctionEnd

; Installing for all users without administrator rights: Windows asks for them while it
; starts this installer again, which then does the work; this copy ends. A silent run
; waits for that copy and reports whether this version is now installed for all users.
Function InstallElevated
  ${GetParameters} $R0
  ClearErrors
  ${If} ${Silent}
    ExecShellWait "runas" "$EXEPATH" "/AllUsers $R0"
    ${If} ${Errors}
      SetErrorLevel 5
    ${Else}
      ReadRegStr $R1 HKLM "${UNINSTKEY}" "DisplayVersion"
      ${If} $R1 == "${VERSION}"
        SetErrorLevel 0
      ${Else}
        SetErrorLevel 2
      ${EndIf}
    ${EndIf}
    Quit
  ${EndIf}
  ExecShell "runas" "$EXEPATH" "/AllUsers"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Installing for all users needs administrator rights, and Windows did not give them.$\n$\nChoose $\"Just for me$\" to install without them."
    Abort
  ${EndIf}
  Quit
FunctionEnd

Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $ModeGiven 1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode AllUsers
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      StrCpy $Mode CurrentUser
    ${Else}
      ; Not named: an installed copy for all users (as older versions installed) is
      ; upgraded in its place; otherwise the installer offers "just for me".
      StrCpy $ModeGiven 0
      StrCpy $Mode CurrentUser
      ReadRegStr $R1 HKCU "${UNINSTKEY}" "UninstallString"
      ReadRegStr $R2 HKLM "${UNINSTKEY}" "UninstallString"
      ${If} $R1 == ""
      ${AndIf} $R2 != ""
        StrCpy $Mode AllUsers
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call SetInstallMode
  ${If} $Mode == AllUsers
  ${AndIf} $ModeGiven == 1
    Call MsiProductInstalled
    ${If} $0 == 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "${MSI_INSTALLED_TEXT}" /SD IDOK
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}
  ${If} $Mode == AllUsers
  ${AndIf} ${Silent}
    Call IsAdmin
    ${If} $0 != 1
      Call InstallElevated
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ModePageShow
  ${If} $ModeGiven == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Install ${APPNAME} for yourself only, or for every user of this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "Just for &me"
  Pop $ModeRadioMe
  ${NSD_CreateLabel} 12u 13u -12u 20u \
    "Into your own programs folder, for you alone. No administrator rights are needed."
  Pop $0
  ${NSD_CreateRadioButton} 0 40u 100% 12u "For &all users of this computer"
  Pop $ModeRadioAll
  ${NSD_CreateLabel} 12u 53u -12u 20u "Into Program Files, for everyone. Windows asks for administrator rights."
  Pop $0
  ${If} $Mode == AllUsers
    ${NSD_Check} $ModeRadioAll
  ${Else}
    ${NSD_Check} $ModeRadioMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeRadioAll $0
  ${If} $0 == ${BST_CHECKED}
    Call MsiProductInstalled
    ${If} $0 == 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "${MSI_INSTALLED_TEXT}"
      Abort
    ${EndIf}
    StrCpy $Mode AllUsers
    Call IsAdmin
    ${If} $0 != 1
      Call InstallElevated
    ${EndIf}
  ${Else}
    StrCpy $Mode CurrentUser
  ${EndIf}
  Call SetInstallMode
FunctionEnd

Section "Install"
  Call CloseRunningProgram
  SetOutPath "$INSTDIR"
  Call ChooseProgram
  ${If} $R9 == 64
    File "/oname=${EXENAME}" "${EXE64}"
  ${Else}
    File "/oname=${EXENAME}" "${EXE32}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\${EXENAME}"

  ; SHCTX is HKLM for all users and HKCU just for me (SetShellVarContext).
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APPNAME}"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTKEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$Mode'
  WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$Mode /S'
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\${EXENAME},0"
  WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTKEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller learns its mode from its command line (the Apps & features entry
; names it), or else from where its entry is.
Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode AllUsers
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      StrCpy $Mode CurrentUser
    ${Else}
      StrCpy $Mode CurrentUser
      ReadRegStr $R1 HKLM "${UNINSTKEY}" "InstallLocation"
      ${If} $R1 == $INSTDIR
        StrCpy $Mode AllUsers
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $Mode == AllUsers
    SetShellVarContext all
    Call un.IsAdmin
    ${If} $0 != 1
      ; This is the uninstaller's temporary copy; the elevated copy runs the same way.
      ClearErrors
      ${If} ${Silent}
        ExecShellWait "runas" "$EXEPATH" "/AllUsers /S _?=$INSTDIR"
      ${Else}
        ExecShell "runas" "$EXEPATH" "/AllUsers _?=$INSTDIR"
      ${EndIf}
      ${If} ${Errors}
        MessageBox MB_OK|MB_ICONEXCLAMATION \
          "Removing ${APPNAME} for all users needs administrator rights, and Windows did not give them." \
          /SD IDOK
        SetErrorLevel 5
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningProgram
  ; Only the files this installer put there: a folder the user chose may hold others,
  ; and RMDir without /r leaves it when it is not empty.
  Delete "$INSTDIR\${EXENAME}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APPNAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTKEY}"
  ; The configuration folder in each user's local application data is the user's own
  ; (settings, help export, INI backup) and is left as it is.
SectionEnd
