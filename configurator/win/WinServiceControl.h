#pragma once

#include "configurator/core/ServiceControl.h"

#include <windows.h>

#include <string>

// The configurator's service through the service control manager. The
// notification record is the instance's and lives as long as it: a
// registration still pending when a look ends may write into it later, so
// the instance outlives every look.
class WinServiceControl : public ServiceControl {
public:
    explicit WinServiceControl(std::string serviceName);
    WinServiceControl(const WinServiceControl&) = delete;
    WinServiceControl& operator=(const WinServiceControl&) = delete;

    Look LookAtService() override;
    std::optional<Failure> Start() override;
    std::optional<Failure> Stop() override;
    std::optional<Failure> CheckNow() override;
    void Pause(std::uint32_t milliseconds) override;

    // A state as the manager numbers it.
    static ServiceState StateOf(DWORD currentState);

private:
    static void CALLBACK OnServiceNotify(PVOID notify);
    // Registers for the service's status; the manager answers at once with
    // the current one, delivered during the alertable wait.
    void ReadInstallation(SC_HANDLE service, Look& look);
    // Opens the service with access and runs the request on it; returns the
    // call that failed, if one did.
    template <typename Request>
    std::optional<Failure> RequestService(DWORD access, const char* call, Request request);

    std::string serviceName_;
    // Wine lacks the 8-bit NotifyServiceStatusChangeA; the wide function takes
    // the same record, differing only in the type of its service-names pointer.
    SERVICE_NOTIFYW serviceNotify_ = {};
};
