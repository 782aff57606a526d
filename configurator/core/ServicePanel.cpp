#include "configurator/core/ServicePanel.h"

#include "base/ProgramDir.h"
#include "base/ServiceControlCodes.h"
#include "configurator/core/ScmHandle.h"
#include "configurator/core/ServiceManagerValues.h"
#include "configurator/core/frm_main.h"

namespace {

using namespace ServiceManagerValues;

const std::uint32_t NotificationWait = 10000;
const std::uint32_t PendingRecheckDelay = 250;

}  // namespace

ServicePanel::ServicePanel(FormView& view_, ServiceControl& scm_, Shell& shell_, const std::string& programDir_,
                           std::function<void()> checkServiceStatus_)
    : view(view_), scm(scm_), shell(shell_), programDir(programDir_),
      checkServiceStatus(std::move(checkServiceStatus_))
{
}

std::string ServicePanel::FilePath(const char* name) const
{
    return JoinPath(programDir, name);
}

std::string ServicePanel::ServiceStateName(std::uint32_t state)
{
    switch (state) {
    case kServiceStopped: return "Not running";
    case kServiceStartPending: return "Starting...";
    case kServiceStopPending: return "Stopping...";
    case kServiceRunning: return "Running";
    case kServiceContinuePending: return "About to continue...";
    case kServicePausePending: return "Pausing...";
    case kServicePaused: return "Paused";
    default: return "Unknown service state";
    }
}

void ServicePanel::ShowFailMessage(const std::string& caption, const std::string& text)
{
    view.ShowSystemMessage(text, caption);
}

void ServicePanel::OnServiceNotify()
{
    std::uint32_t status = scm.NotificationStatus();
    if (status != 0 && status != kErrorServiceMarkedForDelete)
        view.AddLine(TfrmMain::memLog, "Unknown callback");
}

void ServicePanel::CheckService()
{
    ScmHandle manager(scm, scm.OpenManager(kScManagerQueryLockStatus));
    if (!manager)
        ShowFailMessage("Fail", "OpenSCManager=" + std::to_string(scm.LastError()));
    else
        CheckUntilSettled(manager.get());
}

// A service on its way between states is looked at again until it has
// arrived, with the window's messages processed between the passes.
void ServicePanel::CheckUntilSettled(ServiceControl::Handle manager)
{
    std::uint32_t delay;
    while ((delay = CheckServiceOnce(manager)) != 0) {
        // The window was closed meanwhile: the program ends, not the wait.
        if (!view.ProcessMessages())
            return;
        scm.Sleep(delay);
    }
}

// One pass with its own service handle; returns the pause before the next
// pass, 0 when the service has settled or cannot be looked at.
std::uint32_t ServicePanel::CheckServiceOnce(ServiceControl::Handle manager)
{
    ScmHandle service(scm, scm.OpenServiceByName(manager, TfrmMain::ServiceName, kServiceQueryStatusAndInterrogate));
    if (!service) {
        ShowNotInstalled();
        return 0;
    }
    view.SetEnabled(TfrmMain::btnInstall, false);
    ShowInstallationState(service.get());
    // No notification fills the record of a service marked for deletion: ask
    // directly.
    if (scm.NotificationStatus() == kErrorServiceMarkedForDelete && !scm.QueryStatus(service.get())) {
        ShowFailMessage("Fail", "QueryServiceStatusEx=" + std::to_string(scm.LastError()));
        return 0;
    }
    return ShowServiceState(scm.RecordedStatus());
}

void ServicePanel::ShowNotInstalled()
{
    view.SetText(TfrmMain::sbMain + 1, "Not installed");
    view.SetText(TfrmMain::sbMain + 3, "");
    view.SetText(TfrmMain::sbMain + 5, "");
    view.SetEnabled(TfrmMain::btnStop, false);
    view.SetEnabled(TfrmMain::btnCheckNow, false);
    view.SetEnabled(TfrmMain::btnStart, false);
    view.SetEnabled(TfrmMain::btnUninstall, false);
    // A service installed before any game is configured waits for the
    // configuration to be saved.
    view.SetEnabled(TfrmMain::btnInstall, true);
}

// Registers for the service's status; the system answers at once with the
// current one, delivered during the alertable wait.
void ServicePanel::ShowInstallationState(ServiceControl::Handle service)
{
    const std::uint32_t registered = scm.NotifyStatusChange(service, kNotifyEveryState);
    if (registered == 0) {
        ShowDeliveredNotification();
    } else if (registered == kErrorServiceMarkedForDelete) {
        scm.SetNotificationStatus(kErrorServiceMarkedForDelete);
        ShowMarkedForDeletion();
    } else {
        view.SetText(TfrmMain::sbMain + 1, "Error=" + std::to_string(registered));
    }
}

void ServicePanel::ShowDeliveredNotification()
{
    if (scm.WaitAlertable(NotificationWait) != kWaitIoCompletion) {
        view.AddLine(TfrmMain::memLog, "NotifyServiceStatusChange timeout");
        return;
    }
    const std::uint32_t status = scm.NotificationStatus();
    if (status == 0) {
        view.SetText(TfrmMain::sbMain + 1, "Installed");
        view.SetEnabled(TfrmMain::btnUninstall, true);
    } else if (status == kErrorServiceMarkedForDelete) {
        ShowMarkedForDeletion();
    } else {
        view.SetText(TfrmMain::sbMain + 1, std::to_string(status));
    }
}

void ServicePanel::ShowMarkedForDeletion()
{
    view.SetText(TfrmMain::sbMain + 1, "Marked for deletion");
    view.SetEnabled(TfrmMain::btnUninstall, false);
}

// Returns the pause before the next pass: none once running or stopped.
std::uint32_t ServicePanel::ShowServiceState(const ServiceControl::Status& status)
{
    view.SetText(TfrmMain::sbMain + 3, ServiceStateName(status.currentState));
    view.SetText(TfrmMain::sbMain + 5, status.processId != 0 ? std::to_string(status.processId) : "");
    const bool running = status.currentState == kServiceRunning;
    const bool stopped = status.currentState == kServiceStopped;
    view.SetEnabled(TfrmMain::btnStop, running);
    view.SetEnabled(TfrmMain::btnCheckNow, running);
    view.SetEnabled(TfrmMain::btnStart, stopped);
    return running || stopped ? 0 : PendingRecheckDelay;
}

bool ServicePanel::RequestService(std::uint32_t access, const char* call,
                              const std::function<bool(ServiceControl::Handle)>& request)
{
    ScmHandle manager(scm, scm.OpenManager(kScManagerModifyBootConfig));
    if (!manager) {
        ShowFailMessage("Fail", "OpenSCManager=" + std::to_string(scm.LastError()));
        return false;
    }
    ScmHandle service(scm, scm.OpenServiceByName(manager.get(), TfrmMain::ServiceName, access));
    if (!service) {
        ShowFailMessage("Fail", "OpenService=" + std::to_string(scm.LastError()));
        return false;
    }
    if (!request(service.get())) {
        ShowFailMessage("Fail", std::string(call) + "=" + std::to_string(scm.LastError()));
        return false;
    }
    return true;
}

void ServicePanel::ControlService(bool start)
{
    if (start)
        RequestService(kServiceStart, "StartService", [this](ServiceControl::Handle service) { return scm.Start(service); });
    else
        RequestService(kServiceStop, "ControlService", [this](ServiceControl::Handle service) { return scm.Stop(service); });
    checkServiceStatus();
}

void ServicePanel::btnStartClick()
{
    ControlService(true);
}

void ServicePanel::btnStopClick()
{
    ControlService(false);
}

void ServicePanel::btnInstallClick()
{
    if (shell.ShellRun(FilePath("Velmor.exe"), "/INSTALL /SILENT", true)) {
        btnStartClick();
        checkServiceStatus();
    }
}

void ServicePanel::btnUninstallClick()
{
    if (view.IsEnabled(TfrmMain::btnStop))
        btnStopClick();
    if (shell.ShellRun(FilePath("Velmor.exe"), "/UNINSTALL /SILENT", true))
        checkServiceStatus();
}

// The service checks every game in its next pass instead of at each game's time.
void ServicePanel::btnCheckNowClick()
{
    const bool sent = RequestService(kServiceUserDefinedControl, "ControlService", [this](ServiceControl::Handle service) {
        return scm.SendControl(service, ServiceControlCodes::kCheckEveryGameNow);
    });
    if (sent)
        view.AddLine(TfrmMain::memLog, "Asked the service to check every game now");
    checkServiceStatus();
}
