; Velmortray.exe, the notification-area program: started at every user's
; logon through the machine's Run key, with that user's own rights. The
; setup program registers it; the uninstaller removes the entry. Uses $0
; and $1.

!define TRAY_RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define TRAY_RUN_VALUE "Velmortray"
; The window class of the program's one window.
!define TRAY_WINDOW_CLASS "VelmorTray"

; A running copy holds its program file: the copies of this session are
; asked to end, and each leaves its icon as it goes.
!macro VELMOR_CLOSE_TRAYS_FUNCTION PREFIX
Function ${PREFIX}CloseVelmorTrays
  ; A copy that does not end is asked at most a few times: the replacement
  ; then says which program holds it.
  ${For} $1 1 20
    FindWindow $0 "${TRAY_WINDOW_CLASS}"
    ${If} $0 = 0
      Return
    ${EndIf}
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    Sleep 100
  ${Next}
FunctionEnd
!macroend
!insertmacro VELMOR_CLOSE_TRAYS_FUNCTION ""
!insertmacro VELMOR_CLOSE_TRAYS_FUNCTION "un."

; Quoted, so that blanks in the path cannot make it another program.
!macro VELMOR_REGISTER_TRAY
  WriteRegStr HKLM "${TRAY_RUN_KEY}" "${TRAY_RUN_VALUE}" '"$INSTDIR\Velmortray.exe"'
!macroend

!macro VELMOR_UNREGISTER_TRAY
  DeleteRegValue HKLM "${TRAY_RUN_KEY}" "${TRAY_RUN_VALUE}"
!macroend
