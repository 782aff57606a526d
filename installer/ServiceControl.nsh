; The service VelmorSvc through the service control manager, for the setup
; program and its uninstaller. The functions use $R0 to $R9.

!define VELMOR_SERVICE "VelmorSvc"
!define SC_MANAGER_CONNECT 0x0001
!define SERVICE_QUERY_STATUS 0x0004
!define SERVICE_START 0x0010
!define SERVICE_STOP 0x0020
!define /math SERVICE_QUERY_AND_STOP ${SERVICE_QUERY_STATUS} | ${SERVICE_STOP}
!define SERVICE_STOPPED 1
!define SERVICE_CONTROL_STOP 1
!define SC_STATUS_PROCESS_INFO 0
!define SERVICE_STATUS_PROCESS_SIZE 36
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0
; A stop waits for a running update to end, launcher included: up to two
; minutes, polled every quarter second.
!define STOP_POLLS 480
!define PROCESS_EXIT_TIMEOUT_MS 10000

; $R4 = the state of the service open in $R2 (stopped when it cannot be
; read), $R5 = its process id; $R3 is a SERVICE_STATUS_PROCESS buffer.
!macro _VELMOR_SERVICE_STATUS
  System::Call 'advapi32::QueryServiceStatusEx(p R2, i ${SC_STATUS_PROCESS_INFO}, p R3, i ${SERVICE_STATUS_PROCESS_SIZE}, *i .R9) i .R4'
  ${If} $R4 <> 0
    System::Call '*$R3(i, i .R4, i, i, i, i, i, i .R5, i)'
  ${Else}
    StrCpy $R4 ${SERVICE_STOPPED}
    StrCpy $R5 0
  ${EndIf}
!macroend

; Stops the service and waits until its process has ended, so that its
; program file can be replaced or removed. $R0 = "none" when the service is
; not installed, "stopped" when it was not running, "running" when it ran,
; "stuck" when it ran and did not stop or its process did not end in time.
!macro VELMOR_STOP_SERVICE_FUNCTION PREFIX
Function ${PREFIX}StopVelmorService
  StrCpy $R0 none
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .R1'
  ${If} $R1 P= 0
    Return
  ${EndIf}
  System::Call 'advapi32::OpenServiceW(p R1, w "${VELMOR_SERVICE}", i ${SERVICE_QUERY_AND_STOP}) p .R2'
  ${If} $R2 P<> 0
    System::Alloc ${SERVICE_STATUS_PROCESS_SIZE}
    Pop $R3
    !insertmacro _VELMOR_SERVICE_STATUS
    ${If} $R4 = ${SERVICE_STOPPED}
      StrCpy $R0 stopped
    ${Else}
      StrCpy $R0 running
      ; Opened before the stop: the process id is then still its own.
      System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i R5) p .R6'
      ; Polled whatever the answer: a service already stopping refuses the
      ; request and still ends.
      System::Call 'advapi32::ControlService(p R2, i ${SERVICE_CONTROL_STOP}, p R3)'
      ${For} $R8 1 ${STOP_POLLS}
        !insertmacro _VELMOR_SERVICE_STATUS
        ${If} $R4 = ${SERVICE_STOPPED}
          ${ExitFor}
        ${EndIf}
        Sleep 250
      ${Next}
      ${If} $R4 <> ${SERVICE_STOPPED}
        StrCpy $R0 stuck
      ${EndIf}
      ; Stopped is reported before the process has let go of its files.
      ${If} $R6 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p R6, i ${PROCESS_EXIT_TIMEOUT_MS}) i .R9'
        System::Call 'kernel32::CloseHandle(p R6)'
        ${If} $R9 <> ${WAIT_OBJECT_0}
          StrCpy $R0 stuck
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Free $R3
    System::Call 'advapi32::CloseServiceHandle(p R2)'
  ${EndIf}
  System::Call 'advapi32::CloseServiceHandle(p R1)'
FunctionEnd
!macroend

; Asks the service control manager to start the service.
Function StartVelmorService
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .R1'
  ${If} $R1 P= 0
    Return
  ${EndIf}
  System::Call 'advapi32::OpenServiceW(p R1, w "${VELMOR_SERVICE}", i ${SERVICE_START}) p .R2'
  ${If} $R2 P<> 0
    System::Call 'advapi32::StartServiceW(p R2, i 0, p 0) i .R9'
    System::Call 'advapi32::CloseServiceHandle(p R2)'
  ${EndIf}
  System::Call 'advapi32::CloseServiceHandle(p R1)'
FunctionEnd

; $R0 = the folder of the program that the service is registered to run,
; empty when it is not installed. The registered command is the program's
; path, quoted so that blanks in it cannot make it another program.
Function VelmorServiceFolder
  ReadRegStr $R0 HKLM "SYSTEM\CurrentControlSet\Services\${VELMOR_SERVICE}" "ImagePath"
  StrCpy $R1 $R0 1
  ${If} $R1 == '"'
    StrCpy $R0 $R0 "" 1
    StrCpy $R2 0
    ${Do}
      StrCpy $R1 $R0 1 $R2
      ${If} $R1 == '"'
      ${OrIf} $R1 == ""
        ${ExitDo}
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R0 $R0 $R2
  ${EndIf}
  ${If} $R0 != ""
    ${GetParent} $R0 $R0
  ${EndIf}
FunctionEnd
