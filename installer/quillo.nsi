; The Quillo! installer: a per-user install that needs no administrator
; rights. The build passes
;   QL_VERSION   the version text, e.g. 1.38.002
;   QL_VI_VERSION the same as four numbers, e.g. 1.38.2.0
;   QL_FILES     an include with the macros QL_INSTALL_FILES and
;                QL_REMOVE_FILES, made from the program folder's file list
;   QL_ICON      the program's icon
;   QL_OUTFILE   where the installer goes
;
; Command line, besides NSIS's own /S and /D=:
;   /LANG=<id>   the language as a decimal locale id (1048, 1033, 1040,
;                1031, 1036), instead of asking; the only way to choose one
;                for a silent install other than a remembered choice.

; 64-bit, as the program is: it runs on every Windows that runs Quillo.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh
!include "${QL_FILES}"

!define QL_PRODUCT "Quillo!"
!define QL_PUBLISHER "Brenvik"
; The program reads the chosen language from here as its default interface
; language, and its Run value from the standard per-user Run key.
!define QL_SETTINGS_KEY "Software\Brenvik\Quillo[Free]"
!define QL_LANGUAGE_VALUE "Installer Language"
!define QL_RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define QL_RUN_VALUE "Quillo!"
!define QL_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo"
!define QL_SHORTCUT "$SMPROGRAMS\Quillo!.lnk"
!define QL_UNINSTALLER "uninstall.exe"
; A running copy holds this mutex for its whole life and owns a window of
; this class.
!define QL_MUTEX "Quillo!_1234ADFCED1A34_20071026"
!define QL_MAIN_WINDOW_CLASS "_BVK_ONDREL_20071210"

Name "${QL_PRODUCT}"
OutFile "${QL_OUTFILE}"
; The program writes its settings and learned lists beside itself, so it
; lives in a folder the user can write to.
InstallDir "$LOCALAPPDATA\Programs\Quillo"
InstallDirRegKey HKCU "${QL_UNINSTALL_KEY}" "InstallLocation"
BrandingText "${QL_PRODUCT} ${QL_VERSION}"

VIProductVersion "${QL_VI_VERSION}"
VIFileVersion "${QL_VI_VERSION}"

!define MUI_ICON "${QL_ICON}"
!define MUI_UNICON "${QL_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

; Remembered, so that a reinstall and the uninstaller speak the same
; language; the page is still shown so that the choice can be changed.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${QL_SETTINGS_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "${QL_LANGUAGE_VALUE}"
!define MUI_LANGDLL_ALWAYSSHOW
!define MUI_LANGDLL_ALLLANGUAGES

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quillo.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback for any other locale.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Romanian"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${QL_PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${QL_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) ${QL_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${QL_PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${QL_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${QL_VERSION}"

LangString QlStartWithWindows ${LANG_ENGLISH} "Start with Windows"
LangString QlStartWithWindows ${LANG_ROMANIAN} "Pornire odată cu Windows"
LangString QlStartWithWindows ${LANG_ITALIAN} "Avvia con Windows"
LangString QlStartWithWindows ${LANG_GERMAN} "Mit Windows starten"
LangString QlStartWithWindows ${LANG_FRENCH} "Démarrer avec Windows"

LangString QlProgramInfo ${LANG_ENGLISH} "The program, its word lists and its languages, with a Start menu shortcut."
LangString QlProgramInfo ${LANG_ROMANIAN} "Programul, listele sale de cuvinte și limbile sale, cu o comandă rapidă în meniul Start."
LangString QlProgramInfo ${LANG_ITALIAN} "Il programma, i suoi elenchi di parole e le sue lingue, con un collegamento nel menu Start."
LangString QlProgramInfo ${LANG_GERMAN} "Das Programm, seine Wortlisten und Sprachen, mit einer Verknüpfung im Startmenü."
LangString QlProgramInfo ${LANG_FRENCH} "Le programme, ses listes de mots et ses langues, avec un raccourci dans le menu Démarrer."

LangString QlStartInfo ${LANG_ENGLISH} "Start Quillo! each time you sign in to Windows."
LangString QlStartInfo ${LANG_ROMANIAN} "Pornește Quillo! de fiecare dată când vă conectați la Windows."
LangString QlStartInfo ${LANG_ITALIAN} "Avvia Quillo! ogni volta che accedi a Windows."
LangString QlStartInfo ${LANG_GERMAN} "Quillo! bei jeder Anmeldung bei Windows starten."
LangString QlStartInfo ${LANG_FRENCH} "Démarrer Quillo! à chaque ouverture de session Windows."

LangString QlStillRunning ${LANG_ENGLISH} "Quillo! is still running. Click its icon in the notification area, click Exit, and then try again."
LangString QlStillRunning ${LANG_ROMANIAN} "Quillo! încă rulează. Închideți-l folosind pictograma sa din zona de notificare și încercați din nou."
LangString QlStillRunning ${LANG_ITALIAN} "Quillo! è ancora in esecuzione. Chiudilo dalla sua icona nell'area di notifica e riprova."
LangString QlStillRunning ${LANG_GERMAN} "Quillo! läuft noch. Beenden Sie es über sein Symbol im Infobereich und versuchen Sie es erneut."
LangString QlStillRunning ${LANG_FRENCH} "Quillo! est toujours en cours d'exécution. Fermez-le depuis son icône dans la zone de notification et réessayez."

LangString QlRemoveUserData ${LANG_ENGLISH} "Also remove your settings, learned words, custom words and expander patterns?"
LangString QlRemoveUserData ${LANG_ROMANIAN} "Ștergeți și setările, cuvintele învățate, cuvintele proprii și prescurtările?"
LangString QlRemoveUserData ${LANG_ITALIAN} "Rimuovere anche le impostazioni, le parole apprese, le parole personali e le abbreviazioni?"
LangString QlRemoveUserData ${LANG_GERMAN} "Auch Ihre Einstellungen, gelernten Wörter, eigenen Wörter und Kürzel entfernen?"
LangString QlRemoveUserData ${LANG_FRENCH} "Supprimer aussi vos paramètres, mots appris, mots personnels et abréviations ?"

; Shown with $R8 holding the name the hook library was moved to.
LangString QlHookLibraryMoved ${LANG_ENGLISH} "tapwatch.dll is still in use and was moved to $R8"
LangString QlHookLibraryMoved ${LANG_ROMANIAN} "tapwatch.dll este încă în uz și a fost mutat în $R8"
LangString QlHookLibraryMoved ${LANG_ITALIAN} "tapwatch.dll è ancora in uso ed è stato spostato in $R8"
LangString QlHookLibraryMoved ${LANG_GERMAN} "tapwatch.dll wird noch verwendet und wurde nach $R8 verschoben"
LangString QlHookLibraryMoved ${LANG_FRENCH} "tapwatch.dll est encore utilisé et a été déplacé vers $R8"

; Ends a running copy the way its own menu does (its main window closes,
; it saves its settings and exits) and waits until the process is gone:
; the mutex outlives the window, and the files stay locked until then.
!macro QL_CLOSE_RUNNING_COPY
  StrCpy $R9 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${QL_MUTEX}") p .R8'
    ${If} $R8 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R8)'
    ${If} $R9 >= 150
      MessageBox MB_OK|MB_ICONSTOP "$(QlStillRunning)" /SD IDOK
      Abort
    ${EndIf}
    FindWindow $R7 "${QL_MAIN_WINDOW_CLASS}"
    ${If} $R7 <> 0
      SendMessage $R7 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    ${EndIf}
    Sleep 200
    IntOp $R9 $R9 + 1
  ${Loop}
!macroend

; Deletes the Run value only when it starts this folder's copy, quoted or
; bare: another copy's entry is not ours to remove.
!macro QL_REMOVE_OWN_RUN_VALUE
  ReadRegStr $R0 HKCU "${QL_RUN_KEY}" "${QL_RUN_VALUE}"
  ${If} $R0 == '"$INSTDIR\Quillo.exe"'
  ${OrIf} $R0 == "$INSTDIR\Quillo.exe"
    DeleteRegValue HKCU "${QL_RUN_KEY}" "${QL_RUN_VALUE}"
  ${EndIf}
!macroend

; A file the program wrote, and the temporary copy an interrupted save may
; have left beside it.
!macro QL_REMOVE_USER_FILE name
  Delete "$INSTDIR\${name}"
  Delete "$INSTDIR\${name}.tmp"
!macroend

; The mouse hook maps tapwatch.dll into every program that had mouse input
; while Quillo ran, and they let go of it only as they next handle a message
; (some never do under Wine), so the file may stay locked for a while after
; Quillo has ended. A mapped file can still be moved: past a few seconds it
; goes to the temporary folder, so that the program folder can go.
!macro QL_REMOVE_HOOK_LIBRARY
  StrCpy $R9 0
  ${Do}
    Delete "$INSTDIR\tapwatch.dll"
    ${IfNot} ${FileExists} "$INSTDIR\tapwatch.dll"
      ${Break}
    ${EndIf}
    ${If} $R9 >= 25
      GetTempFileName $R8
      Delete $R8
      Rename "$INSTDIR\tapwatch.dll" $R8
      DetailPrint "$(QlHookLibraryMoved)"
      ${Break}
    ${EndIf}
    Sleep 200
    IntOp $R9 $R9 + 1
  ${Loop}
!macroend

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LANG=" $R1
  ${If} ${Errors}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${Else}
    StrCpy $LANGUAGE $R1
  ${EndIf}
  ; A remembered or given value that is none of the five falls back to
  ; English, as the program itself does.
  ${If} $LANGUAGE != ${LANG_ROMANIAN}
  ${AndIf} $LANGUAGE != ${LANG_ITALIAN}
  ${AndIf} $LANGUAGE != ${LANG_GERMAN}
  ${AndIf} $LANGUAGE != ${LANG_FRENCH}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
FunctionEnd

Section "Quillo!" SecProgram
  SectionIn RO
  !insertmacro QL_CLOSE_RUNNING_COPY
  SetOutPath "$INSTDIR"
  SetOverwrite on
  !insertmacro QL_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${QL_UNINSTALLER}"

  CreateShortcut "${QL_SHORTCUT}" "$INSTDIR\Quillo.exe" "" "$INSTDIR\Quillo.exe" 0

  WriteRegStr HKCU "${QL_SETTINGS_KEY}" "${QL_LANGUAGE_VALUE}" "$LANGUAGE"

  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "DisplayName" "${QL_PRODUCT}"
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "DisplayVersion" "${QL_VERSION}"
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "Publisher" "${QL_PUBLISHER}"
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillo.exe"
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${QL_UNINSTALLER}"'
  WriteRegStr HKCU "${QL_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${QL_UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${QL_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${QL_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  IntFmt $R0 "0x%08X" $R0
  WriteRegDWORD HKCU "${QL_UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

Section "$(QlStartWithWindows)" SecStartWithWindows
  ; Quoted, as the program's own menu writes it: a folder with blanks must
  ; not be taken for a shorter command with arguments.
  WriteRegStr HKCU "${QL_RUN_KEY}" "${QL_RUN_VALUE}" '"$INSTDIR\Quillo.exe"'
SectionEnd

; A reinstall without the option takes back what an earlier one wrote.
Section "-StartWithWindowsOff"
  ${IfNot} ${SectionIsSelected} ${SecStartWithWindows}
    !insertmacro QL_REMOVE_OWN_RUN_VALUE
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "$(QlProgramInfo)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStartWithWindows} "$(QlStartInfo)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Uninstall"
  !insertmacro QL_CLOSE_RUNNING_COPY
  !insertmacro QL_REMOVE_FILES
  !insertmacro QL_REMOVE_HOOK_LIBRARY
  Delete "$INSTDIR\${QL_UNINSTALLER}"
  Delete "${QL_SHORTCUT}"
  !insertmacro QL_REMOVE_OWN_RUN_VALUE

  ; What the program wrote for the user is theirs: kept unless they say
  ; otherwise, and always kept in a silent uninstall.
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(QlRemoveUserData)" /SD IDNO IDNO keep_user_data
    !insertmacro QL_REMOVE_USER_FILE "config.dat"
    !insertmacro QL_REMOVE_USER_FILE "en_cst.bin"
    !insertmacro QL_REMOVE_USER_FILE "ro_cst.bin"
    !insertmacro QL_REMOVE_USER_FILE "de_cst.bin"
    !insertmacro QL_REMOVE_USER_FILE "fr_cst.bin"
    !insertmacro QL_REMOVE_USER_FILE "it_cst.bin"
    !insertmacro QL_REMOVE_USER_FILE "en_blocked.txt"
    !insertmacro QL_REMOVE_USER_FILE "ro_blocked.txt"
    !insertmacro QL_REMOVE_USER_FILE "de_blocked.txt"
    !insertmacro QL_REMOVE_USER_FILE "fr_blocked.txt"
    !insertmacro QL_REMOVE_USER_FILE "it_blocked.txt"
    !insertmacro QL_REMOVE_USER_FILE "custom_words.txt"
    !insertmacro QL_REMOVE_USER_FILE "expand.bin"
  keep_user_data:
  ; Only when empty: anything else in the folder is not ours.
  RMDir "$INSTDIR"

  DeleteRegValue HKCU "${QL_SETTINGS_KEY}" "${QL_LANGUAGE_VALUE}"
  DeleteRegKey /ifempty HKCU "${QL_SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Brenvik"
  DeleteRegKey HKCU "${QL_UNINSTALL_KEY}"
SectionEnd
