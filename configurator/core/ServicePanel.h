#pragma once

#include "configurator/core/FormView.h"
#include "configurator/core/ServiceControl.h"
#include "configurator/core/Shell.h"

#include <cstdint>
#include <functional>
#include <string>

// The main window's service control box and its status panels: whether the
// service is installed, its state and process id, kept current by the
// status check, and its buttons.
class ServicePanel {
public:
    // checkServiceStatus is the window's whole status check, which each
    // button runs when it is done.
    ServicePanel(FormView& view, ServiceControl& scm, Shell& shell, const std::string& programDir,
                 std::function<void()> checkServiceStatus);

    // The service manager's part of the status check.
    void CheckService();
    void btnStartClick();
    void btnStopClick();
    void btnInstallClick();
    void btnUninstallClick();
    void btnCheckNowClick();
    void OnServiceNotify();

    static std::string ServiceStateName(std::uint32_t state);

private:
    void ShowFailMessage(const std::string& caption, const std::string& text);
    std::string FilePath(const char* name) const;
    void ControlService(bool start);
    // Opens the service with access and runs the request on it; a failure
    // shows its box, named after the call that failed. True when all went through.
    bool RequestService(std::uint32_t access, const char* call,
                        const std::function<bool(ServiceControl::Handle)>& request);
    void CheckUntilSettled(ServiceControl::Handle manager);
    std::uint32_t CheckServiceOnce(ServiceControl::Handle manager);
    void ShowNotInstalled();
    void ShowInstallationState(ServiceControl::Handle service);
    void ShowDeliveredNotification();
    void ShowMarkedForDeletion();
    std::uint32_t ShowServiceState(const ServiceControl::Status& status);

    FormView& view;
    ServiceControl& scm;
    Shell& shell;
    const std::string& programDir;
    std::function<void()> checkServiceStatus;
};
