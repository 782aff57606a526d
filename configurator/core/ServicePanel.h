#pragma once

#include "configurator/core/FormView.h"
#include "configurator/core/ServiceControl.h"
#include "configurator/core/Shell.h"

#include <cstdint>
#include <functional>
#include <optional>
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

    static std::string ServiceStateName(ServiceState state);

private:
    void ShowFailMessage(const std::string& caption, const std::string& text);
    std::string FilePath(const char* name) const;
    // Shows the box of a request's failure; true when the request went through.
    bool Requested(const std::optional<ServiceControl::Failure>& failure);
    std::uint32_t CheckServiceOnce();
    void ShowNotInstalled();
    void ShowInstallation(const ServiceControl::Look& look);
    void ShowMarkedForDeletion();
    std::uint32_t ShowServiceState(const ServiceControl::Look& look);

    FormView& view;
    ServiceControl& scm;
    Shell& shell;
    const std::string& programDir;
    std::function<void()> checkServiceStatus;
};
