#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The service control manager as the status check and the service buttons use
// it. Handles are opaque numbers (0: none); every call that fails leaves its
// Windows error code in LastError().
class ServiceControl {
public:
    using Handle = std::uintptr_t;

    struct Status {
        std::uint32_t currentState = 0;
        std::uint32_t processId = 0;
    };

    virtual ~ServiceControl() = default;

    virtual Handle OpenManager(std::uint32_t access) = 0;
    virtual Handle OpenServiceByName(Handle manager, const std::string& name, std::uint32_t access) = 0;
    virtual void Close(Handle handle) = 0;
    virtual std::uint32_t LastError() const = 0;

    // Registers for a status change of the service with the program-wide
    // notification record; returns 0 or the error the call returns.
    virtual std::uint32_t NotifyStatusChange(Handle service, std::uint32_t mask) = 0;
    // Alertable sleep; returns what the wait ended with (0xC0: a callback ran).
    virtual std::uint32_t WaitAlertable(std::uint32_t milliseconds) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Queries the service's status into the record's status part.
    virtual bool QueryStatus(Handle service) = 0;
    virtual bool Start(Handle service) = 0;
    virtual bool Stop(Handle service) = 0;
    // Sends a control code of the service's own range (128 to 255).
    virtual bool SendControl(Handle service, std::uint32_t code) = 0;

    // The program-wide notification record. It outlives every check, because
    // a pending registration may still write into it.
    virtual std::uint32_t NotificationStatus() const = 0;
    virtual void SetNotificationStatus(std::uint32_t status) = 0;
    virtual Status RecordedStatus() const = 0;
    // Runs when the system delivers a notification (during WaitAlertable).
    virtual void SetNotifyHandler(std::function<void()> handler) = 0;
};
