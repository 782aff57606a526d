; The event source "Velmor" of the Application log: the service writes its
; events under it, and the Event Viewer finds their texts in Velmor.exe's
; message table. Types: error, warning and information (1 | 2 | 4).

!define EVENT_SOURCE_KEY "SYSTEM\CurrentControlSet\Services\EventLog\Application\Velmor"
!define EVENT_TYPES_SUPPORTED 7

!macro VELMOR_REGISTER_EVENT_SOURCE
  WriteRegExpandStr HKLM "${EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\Velmor.exe"
  WriteRegDWORD HKLM "${EVENT_SOURCE_KEY}" "TypesSupported" ${EVENT_TYPES_SUPPORTED}
!macroend

!macro VELMOR_UNREGISTER_EVENT_SOURCE
  DeleteRegKey HKLM "${EVENT_SOURCE_KEY}"
!macroend
