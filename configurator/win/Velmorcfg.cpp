// Entry point of the configurator: without administrator rights it starts an
// elevated copy of itself and ends; with them it runs its two windows.

#include "base/ProgramDir.h"
#include "configurator/core/ConfiguratorSettings.h"
#include "configurator/win/GameConfWindow.h"
#include "configurator/win/MainWindow.h"
#include "configurator/win/MessageLoop.h"
#include "configurator/win/WinLocaleDates.h"
#include "configurator/win/WinPublisherKey.h"
#include "configurator/win/WinServiceControl.h"
#include "configurator/win/WinShell.h"
#include "configurator/win/WinWebClient.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

namespace {

int RunElevatedCopy(const std::string& modulePath)
{
    WinShell shell;
    // The start is not waited for, so this process can end while the elevated copy runs on.
    if (!shell.ShellRun(modulePath, std::string(), false)) {
        SetForegroundWindow(GetDesktopWindow());
        MessageBoxA(nullptr, "Failed elevating your privileges.\r\nYou must run the configuration as administrator.",
                    "Insufficient privileges", MB_OK);
    }
    // The result is 1 whether or not the copy started: this process did no configuration itself.
    return 1;
}

void RunForms(const std::string& modulePath)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    const std::string programDir = TfrmMain::ProgramDirOf(modulePath);
    const ConfiguratorSettings settings = ConfiguratorSettings::Load(JoinPath(programDir, "Velmorcfg.ini"));
    WinServiceControl scm(TfrmMain::ServiceName);
    WinShell shell;
    WinWebClient mainHttp;
    WinWebClient dialogHttp;
    WinPublisherKey publisherKey(JoinPath(programDir, PublisherKey::kFileName));
    WinLocaleDates dates;

    MainWindow frmMain(scm, mainHttp, publisherKey, shell, dates, settings, modulePath);
    GameConfWindow frmGameConf(frmMain.form.Handle(), dialogHttp, shell,
                               [&frmMain](XmlElement& entry) { frmMain.frmMain.StoreGameConfig(entry); }, settings);
    frmMain.frmMain.OnConfigureGame([&frmGameConf](const XmlElement& entry, const std::string& launcherName) {
        frmGameConf.frmGameConf.ConfigureGame(entry, launcherName);
    });
    frmMain.form.Show();

    MessageLoop::Run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::string modulePath = ProgramPath();
    if (!IsUserAnAdmin())
        return RunElevatedCopy(modulePath);
    try {
        RunForms(modulePath);
    } catch (const std::exception& error) {
        MessageBoxA(nullptr, error.what(), TfrmMain::ApplicationTitle, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(nullptr, "", TfrmMain::ApplicationTitle, MB_OK | MB_ICONERROR);
    }
    return 0;
}
