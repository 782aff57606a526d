#include "configurator/core/ServicePanel.h"

#include "base/ProgramDir.h"
#include "configurator/core/frm_main.h"

namespace {

const std::uint32_t PendingRecheckDelay = 250;

using Installation = ServiceControl::Installation;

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

std::string ServicePanel::ServiceStateName(ServiceState state)
{
    switch (state) {
    case ServiceState::Stopped: return "Not running";
    case ServiceState::StartPending: return "Starting...";
    case ServiceState::StopPending: return "Stopping...";
    case ServiceState::Running: return "Running";
    case ServiceState::ContinuePending: return "About to continue...";
    case ServiceState::PausePending: return "Pausing...";
    case ServiceState::Paused: return "Paused";
    case ServiceState::Unknown: break;
    }
    return "Unknown service state";
}

void ServicePanel::ShowFailMessage(const std::string& caption, const std::string& text)
{
    view.ShowSystemMessage(text, caption);
}

// A service on its way between states is looked at again until it has
// arrived, with the window's messages processed between the looks.
void ServicePanel::CheckService()
{
    std::uint32_t delay;
    while ((delay = CheckServiceOnce()) != 0) {
        // The window was closed meanwhile: the program ends, not the wait.
        if (!view.ProcessMessages())
            return;
        scm.Pause(delay);
    }
}

// One look; returns the pause before the next, 0 when the service has
// settled or cannot be looked at.
std::uint32_t ServicePanel::CheckServiceOnce()
{
    const ServiceControl::Look look = scm.LookAtService();
    if (look.installation == Installation::NotInstalled) {
        ShowNotInstalled();
        return 0;
    }
    if (look.installation != Installation::Unknown) {
        view.SetEnabled(TfrmMain::btnInstall, false);
        ShowInstallation(look);
    }
    if (look.failure) {
        ShowFailMessage("Fail", look.failure->call + "=" + std::to_string(look.failure->error));
        return 0;
    }
    return ShowServiceState(look);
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

void ServicePanel::ShowInstallation(const ServiceControl::Look& look)
{
    switch (look.installation) {
    case Installation::Installed:
        view.SetText(TfrmMain::sbMain + 1, "Installed");
        view.SetEnabled(TfrmMain::btnUninstall, true);
        break;
    case Installation::MarkedForDeletion:
        ShowMarkedForDeletion();
        break;
    case Installation::OtherStatus:
        view.AddLine(TfrmMain::memLog, "Unknown callback");
        view.SetText(TfrmMain::sbMain + 1, std::to_string(look.code));
        break;
    case Installation::NotRegistered:
        view.SetText(TfrmMain::sbMain + 1, "Error=" + std::to_string(look.code));
        break;
    case Installation::Unanswered:
        // The panel and the buttons keep what the last answer showed.
        view.AddLine(TfrmMain::memLog, "NotifyServiceStatusChange timeout");
        break;
    case Installation::Unknown:
    case Installation::NotInstalled:
        break;
    }
}

void ServicePanel::ShowMarkedForDeletion()
{
    view.SetText(TfrmMain::sbMain + 1, "Marked for deletion");
    view.SetEnabled(TfrmMain::btnUninstall, false);
}

// Returns the pause before the next look: none once running or stopped.
std::uint32_t ServicePanel::ShowServiceState(const ServiceControl::Look& look)
{
    view.SetText(TfrmMain::sbMain + 3, ServiceStateName(look.state));
    view.SetText(TfrmMain::sbMain + 5, look.processId != 0 ? std::to_string(look.processId) : "");
    const bool running = look.state == ServiceState::Running;
    const bool stopped = look.state == ServiceState::Stopped;
    view.SetEnabled(TfrmMain::btnStop, running);
    view.SetEnabled(TfrmMain::btnCheckNow, running);
    view.SetEnabled(TfrmMain::btnStart, stopped);
    return running || stopped ? 0 : PendingRecheckDelay;
}

bool ServicePanel::Requested(const std::optional<ServiceControl::Failure>& failure)
{
    if (!failure)
        return true;
    ShowFailMessage("Fail", failure->call + "=" + std::to_string(failure->error));
    return false;
}

void ServicePanel::btnStartClick()
{
    Requested(scm.Start());
    checkServiceStatus();
}

void ServicePanel::btnStopClick()
{
    Requested(scm.Stop());
    checkServiceStatus();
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
    if (Requested(scm.CheckNow()))
        view.AddLine(TfrmMain::memLog, "Asked the service to check every game now");
    checkServiceStatus();
}
