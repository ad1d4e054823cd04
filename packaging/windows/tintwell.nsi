; The Windows installer, tintwell-VERSION-setup.exe, made by the build (packaging/windows/):
;   makensis -NOCD -DVERSION=1.0.0 -DFILES=files.nsh -DOUTFILE=... -DICON=... -DLICENSE=...
;            -DCOPYRIGHT=... tintwell.nsi
; run in the folder that holds the staged installation that FILES names.
; Installs for the current user (the default for users who are no administrators, and with
; /CurrentUser) or for all users in Program Files (/AllUsers); /S installs silently. It registers
; Tintwell's own file type for *.zt and *.zti under Software\Classes of that hive and becomes an
; extension's default program only where no program is one yet. The uninstaller removes what was
; installed and leaves what the user made in the folder (Tintwell.prefs, own language files).
Unicode true
; The programs are 64-bit, so is the installer: Program Files and the registry are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Tintwell"
!define PROGID "Tintwell.ZanthicSource"
!define APP_KEY "Software\Tintwell"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tintwell"
!define SHORTCUT "$SMPROGRAMS\Tintwell.lnk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Tintwell"
!define MULTIUSER_USE_PROGRAMFILES64
; A new installation in the same hive goes into the folder of the last one.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${APP_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallFolder"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include "${FILES}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "The Tintwell developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
; The licence asks for no consent to use the program: the page informs and goes on with Next.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceNote)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the user's language where it knows it: German (Tintwell's own default)
; or English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString TypeName ${LANG_ENGLISH} "Zanthic source code"
LangString TypeName ${LANG_GERMAN} "Zanthic-Quelltext"
LangString ShortcutText ${LANG_ENGLISH} \
  "Show Zanthic source code in colour and save it as an HTML page"
LangString ShortcutText ${LANG_GERMAN} \
  "Zanthic-Quelltext farbig zeigen und als HTML-Seite speichern"
LangString LicenceNote ${LANG_ENGLISH} "Tintwell is free software under this licence."
LangString LicenceNote ${LANG_GERMAN} "Tintwell ist freie Software unter dieser Lizenz."
LangString NeedsAdmin ${LANG_ENGLISH} \
  "Tintwell was installed for all users: only an administrator can remove it."
LangString NeedsAdmin ${LANG_GERMAN} \
  "Tintwell wurde für alle Benutzer installiert: nur ein Administrator kann es entfernen."

Function .onInit
  ; A folder given with /D= holds against the folder of the install mode.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; Registers the file type for an extension: Tintwell in its list of programs, and its default
; program only where none is set, in this hive or (for the current user) the machine's.
!macro TintwellClaimExtension EXTENSION
  WriteRegNone SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
  ReadRegStr $0 HKCR "${EXTENSION}" ""
  ${If} $0 == ""
    WriteRegStr SHCTX "Software\Classes\${EXTENSION}" "" "${PROGID}"
  ${EndIf}
!macroend

; Takes back what TintwellClaimExtension wrote, and the extension's key where that leaves it empty;
; a default that another program has set since stays.
!macro TintwellReleaseExtension EXTENSION
  DeleteRegValue SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}\OpenWithProgids"
  ReadRegStr $0 SHCTX "Software\Classes\${EXTENSION}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\${EXTENSION}" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXTENSION}"
!macroend

Section "Tintwell"
  ; An earlier installation in the folder goes first, so that none of its files that this one
  ; lacks stays behind; its uninstaller keeps what the user made, and waits here (_?=).
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}
  !insertmacro TintwellInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu entry starts Tintwell in the user's own folder, as the menu entry on Linux
  ; starts it in the home folder: Tintwell.prefs stays there for each user, whether installed
  ; for one user or for all (who cannot write to Program Files). The shell expands the variable.
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\tintwell.exe" "" "$INSTDIR\tintwell.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutText)"
  SetOutPath "$INSTDIR"

  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "$(TypeName)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\tintwell.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\tintwell.exe" "%1"'
  !insertmacro TintwellClaimExtension ".zt"
  !insertmacro TintwellClaimExtension ".zti"

  WriteRegStr SHCTX "${APP_KEY}" "InstallFolder" "$INSTDIR"
  WriteRegStr SHCTX "${APP_KEY}" "Version" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Tintwell developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tintwell.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${TINTWELL_INSTALLED_KB}

  ; Explorer shows the new file type at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Var UninstallerFolder

Function un.onInit
  StrCpy $UninstallerFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ; The uninstaller removes the installation it belongs to: the one of the hive that names its
  ; folder, whatever the command line or the user's rights suggested.
  ReadRegStr $0 HKCU "${APP_KEY}" "InstallFolder"
  ReadRegStr $1 HKLM "${APP_KEY}" "InstallFolder"
  ${If} $0 == $UninstallerFolder
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $UninstallerFolder
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdmin)" /SD IDOK
      Quit
    ${EndIf}
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
  StrCpy $INSTDIR $UninstallerFolder
FunctionEnd

Section "Uninstall"
  !insertmacro TintwellRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"

  !insertmacro TintwellReleaseExtension ".zt"
  !insertmacro TintwellReleaseExtension ".zti"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${APP_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
