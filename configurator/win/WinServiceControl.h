#pragma once

#include "configurator/core/ServiceControl.h"

#include <windows.h>

// The service control manager through the Win32 API. The notification record
// is the instance's and lives as long as it: a registration still pending
// when a check ends may write into it later, so the instance outlives every
// check.
class WinServiceControl : public ServiceControl {
public:
    WinServiceControl();
    WinServiceControl(const WinServiceControl&) = delete;
    WinServiceControl& operator=(const WinServiceControl&) = delete;

    Handle OpenManager(std::uint32_t access) override;
    Handle OpenServiceByName(Handle manager, const std::string& name, std::uint32_t access) override;
    void Close(Handle handle) override;
    std::uint32_t LastError() const override { return lastError_; }
    std::uint32_t NotifyStatusChange(Handle service, std::uint32_t mask) override;
    std::uint32_t WaitAlertable(std::uint32_t milliseconds) override;
    void Sleep(std::uint32_t milliseconds) override;
    bool QueryStatus(Handle service) override;
    bool Start(Handle service) override;
    bool Stop(Handle service) override;
    bool SendControl(Handle service, std::uint32_t code) override;
    std::uint32_t NotificationStatus() const override;
    void SetNotificationStatus(std::uint32_t status) override;
    Status RecordedStatus() const override;
    void SetNotifyHandler(std::function<void()> handler) override;

private:
    static void CALLBACK OnServiceNotify(PVOID notify);

    std::uint32_t lastError_ = 0;
    // Wine lacks the 8-bit NotifyServiceStatusChangeA; the wide function takes
    // the same record, differing only in the type of its service-names pointer.
    SERVICE_NOTIFYW serviceNotify_ = {};
    std::function<void()> notifyHandler_;
};
