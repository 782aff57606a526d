#pragma once

#include <cstdint>

// The service control manager's numbers that the status check and the service
// buttons pass and compare, under their Windows names. The core is built and
// tested natively without <winsvc.h>, so these are copies: the Windows build
// checks each against the system's headers beside the real ServiceControl.
namespace ServiceManagerValues {

// Access rights on the manager: the status check's, and the buttons'.
constexpr std::uint32_t kScManagerQueryLockStatus = 0x10;
constexpr std::uint32_t kScManagerModifyBootConfig = 0x20;

// Access rights on the service.
constexpr std::uint32_t kServiceQueryStatusAndInterrogate = 0x84;
constexpr std::uint32_t kServiceStart = 0x10;
constexpr std::uint32_t kServiceStop = 0x20;
constexpr std::uint32_t kServiceUserDefinedControl = 0x100;

// The states a status notification is asked for: all seven a service can be
// in, and delete pending; not created or deleted.
constexpr std::uint32_t kNotifyEveryState = 0x27F;

// What an alertable wait ends with when a notification's callback ran.
constexpr std::uint32_t kWaitIoCompletion = 0xC0;
// The error of a registration, or the notification status, of a service
// marked for deletion.
constexpr std::uint32_t kErrorServiceMarkedForDelete = 1072;

// The service's current state.
constexpr std::uint32_t kServiceStopped = 1;
constexpr std::uint32_t kServiceStartPending = 2;
constexpr std::uint32_t kServiceStopPending = 3;
constexpr std::uint32_t kServiceRunning = 4;
constexpr std::uint32_t kServiceContinuePending = 5;
constexpr std::uint32_t kServicePausePending = 6;
constexpr std::uint32_t kServicePaused = 7;

}  // namespace ServiceManagerValues
