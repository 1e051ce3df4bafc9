; SPDX-License-Identifier: GPL-3.0-or-later
;
; The Windows setup program: one 32-bit setup that starts on 32- and 64-bit
; Windows and installs the program that matches the system, for all users,
; into the matching Program Files, with a Start-menu shortcut, an optional
; desktop shortcut and an uninstaller registered in the system's list of
; installed programs. /S installs and uninstalls without a window, for
; putting it on every computer of a room; /DESKTOP adds the desktop shortcut
; there (the last page offers it otherwise). The folder has a Latin name: a
; shortcut also keeps its target's path in the system's ANSI code page,
; which need not hold Cyrillic.
;
; A program that is running when an update or an uninstall comes is left
; running: its file is moved aside (a running exe can be moved, not written
; over or deleted), the new one takes its place for the next start, and the
; moved one goes at the next restart of the system. What the setup cannot do
; it says, in a box where it has a window, and it exits with status 2.
; Built by packaging/windows/CMakeLists.txt, which defines PROGRAM_X64,
; PROGRAM_X86, ICON, VERSION, TITLE, PUBLISHER and OUTFILE.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define NAME "Цифрозор"
; The name as "установки ...", "удаления ..." need it.
!define NAME_GENITIVE "Цифрозора"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cifrozor"

Name "${NAME}"
Caption "Установка ${NAME_GENITIVE}"
UninstallCaption "Удаление ${NAME_GENITIVE}"
BrandingText "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!define MUI_PAGE_HEADER_SUBTEXT "Выберите папку для установки ${NAME_GENITIVE}."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка установки ${NAME_GENITIVE}"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт копирование файлов ${NAME_GENITIVE}..."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Установка ${NAME_GENITIVE} завершена"
!define MUI_FINISHPAGE_TEXT "${NAME} установлен на компьютер.$\r$\n$\r$\nНажмите кнопку $\"Готово$\" для выхода из программы установки."
!define MUI_FINISHPAGE_RUN "$INSTDIR\cifrozor.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${NAME}"
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Создать ярлык на рабочем столе"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION DesktopShortcut
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "Удаление ${NAME_GENITIVE}"
!define MUI_PAGE_HEADER_SUBTEXT "Удаление ${NAME_GENITIVE} с компьютера."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, идёт удаление файлов ${NAME_GENITIVE}..."
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${NAME_GENITIVE}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "GNU General Public License, version 3 or later"

Var desktopShortcut ; "1" once a desktop shortcut was asked for on the command line

; Says what went wrong (a box where the setup has a window) and ends the
; setup with status 2.
!macro Fail message
  MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

; Clears the way for $0, a file to be written or removed: deleted if it can
; be, else (a running program) moved aside to a name of its own, which the
; system removes at the next restart. The caller's own write or removal then
; finds no file in its way. A setup that runs again before that restart
; moves its own copies aside under other names.
!macro PutAsideFunction prefix
  Function ${prefix}PutAside
    ClearErrors
    Delete "$0"
    ${IfNot} ${Errors}
      Return
    ${EndIf}
    GetTempFileName $1 "$INSTDIR"
    Delete "$1"
    ClearErrors
    Rename "$0" "$1"
    ${If} ${Errors}
      !insertmacro Fail "Файл $0 занят, и его не удалось ни удалить, ни переместить."
    ${EndIf}
    Delete /REBOOTOK "$1"
    ; The new program is in place already: nothing waits for the restart but
    ; the removal of the old one, which needs no question at the end.
    SetRebootFlag false
  FunctionEnd
!macroend
!insertmacro PutAsideFunction ""
!insertmacro PutAsideFunction "un."

Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; A folder given with /D= stands; else the Program Files of the system.
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Cifrozor"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\Cifrozor"
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOP" $1
  ${IfNot} ${Errors}
    StrCpy $desktopShortcut 1
  ${EndIf}
FunctionEnd

Function DesktopShortcut
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\cifrozor.exe" "" "$INSTDIR\cifrozor.exe" 0 \
    SW_SHOWNORMAL "" "${TITLE}"
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  SetOverwrite try
  StrCpy $0 "$INSTDIR\cifrozor.exe"
  Call PutAside
  ClearErrors
  ${If} ${RunningX64}
    File "/oname=cifrozor.exe" "${PROGRAM_X64}"
  ${Else}
    File "/oname=cifrozor.exe" "${PROGRAM_X86}"
  ${EndIf}
  ${If} ${Errors}
    !insertmacro Fail "Не удалось записать $INSTDIR\cifrozor.exe."
  ${EndIf}
  StrCpy $0 "$INSTDIR\uninstall.exe"
  Call PutAside
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro Fail "Не удалось записать $INSTDIR\uninstall.exe."
  ${EndIf}
  ClearErrors
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\cifrozor.exe" "" "$INSTDIR\cifrozor.exe" 0 \
    SW_SHOWNORMAL "" "${TITLE}"
  ${If} $desktopShortcut == 1
    Call DesktopShortcut
  ${EndIf}
  ${If} ${Errors}
    !insertmacro Fail "Не удалось создать ярлык ${NAME_GENITIVE}."
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\cifrozor.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  StrCpy $0 "$INSTDIR\cifrozor.exe"
  Call un.PutAside
  Delete "$INSTDIR\uninstall.exe"
  ; The folder goes now, or once what was moved aside in it has gone.
  RMDir /REBOOTOK "$INSTDIR"
  SetRebootFlag false
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
