#include "tests/configurator/core/MainFixture.h"

#include <algorithm>

namespace {

using namespace ServiceManagerValues;

const char* const OneGameConfig =
    "<velmor><velmorurl>http://x/software/Velmor/</velmorurl><games><game name=\"A\" /></games></velmor>";

class ServiceStatusTest : public MainFixture {};

struct Situation {
    const char* what;
    bool installed;
    const char* savedConfig;  // nullptr: no Velmor.cfg
    FakeServiceControl::Status status;
    bool start, stop, install, uninstall;
    const char* panel1;
    const char* panel3;
    const char* panel5;
};

TEST_F(ServiceStatusTest, EachSituationSetsButtonsAndPanels)
{
    const Situation situations[] = {
        {"not installed, no file", false, nullptr, {kServiceStopped, 0}, false, false, true, false, "Not installed", "", ""},
        {"not installed, one game", false, OneGameConfig, {kServiceStopped, 0}, false, false, true, false, "Not installed", "", ""},
        {"not installed, empty games", false, "<velmor><velmorurl/><games></games></velmor>", {kServiceStopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"not installed, no games element", false, "<velmor><velmorurl/></velmor>", {kServiceStopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"not installed, broken file", false, "<velmor><games><game", {kServiceStopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"running", true, nullptr, {kServiceRunning, 4711}, false, true, false, true, "Installed", "Running", "4711"},
        {"stopped", true, OneGameConfig, {kServiceStopped, 0}, true, false, false, true, "Installed", "Not running", ""},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.what);
        TempDir fresh;
        FakeView freshView(TfrmMain::Layout());
        FakeServiceControl freshScm;
        freshScm.installed = s.installed;
        freshScm.status = s.status;
        if (s.savedConfig)
            WriteWholeFile(fresh.file("Velmor.cfg"), s.savedConfig);
        TfrmMain form(freshView, freshScm, web, publisherKey, shell, dates, settings, fresh.file("Velmorcfg.exe"));
        EXPECT_EQ(s.start, freshView.IsEnabled(TfrmMain::btnStart));
        EXPECT_EQ(s.stop, freshView.IsEnabled(TfrmMain::btnStop));
        EXPECT_EQ(s.stop, freshView.IsEnabled(TfrmMain::btnCheckNow)) << "only a running service checks";
        EXPECT_EQ(s.install, freshView.IsEnabled(TfrmMain::btnInstall));
        EXPECT_EQ(s.uninstall, freshView.IsEnabled(TfrmMain::btnUninstall));
        EXPECT_EQ(s.panel1, freshView.GetText(TfrmMain::sbMain + 1));
        EXPECT_EQ(s.panel3, freshView.GetText(TfrmMain::sbMain + 3));
        EXPECT_EQ(s.panel5, freshView.GetText(TfrmMain::sbMain + 5));
        EXPECT_TRUE(freshView.IsEnabled(TfrmMain::timCheckStatus));
        EXPECT_EQ(0, freshScm.openHandles);
    }
}

TEST_F(ServiceStatusTest, PendingStateLoopsEvery250MsWithMessagesProcessed)
{
    scm.installed = true;
    scm.status = {kServiceStartPending, 0};
    scm.afterSleep = {{kServiceStartPending, 31}, {kServiceRunning, 31}};
    std::vector<std::string> seen;
    view.onProcessMessages = [&] {
        seen.push_back(Panel(3) + "/" + (Enabled(TfrmMain::btnStart) ? "start" : "-") +
                       (Enabled(TfrmMain::btnStop) ? "stop" : "-"));
        EXPECT_FALSE(Enabled(TfrmMain::timCheckStatus));
    };
    Start();
    EXPECT_EQ((std::vector<std::string>{"Starting.../--", "Starting.../--"}), seen);
    EXPECT_EQ((std::vector<std::uint32_t>{250, 250}), scm.sleeps);
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("31", Panel(5));
    EXPECT_TRUE(Enabled(TfrmMain::btnStop));
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));
    EXPECT_EQ(0, scm.openHandles);
}

// A service stuck in stop pending keeps the check looping; closing the window
// meanwhile ends the loop, so that the program can end.
TEST_F(ServiceStatusTest, ClosingTheWindowEndsAPendingLoop)
{
    scm.installed = true;
    scm.status = {kServiceRunning, 31};
    Start();
    view.onProcessMessages = [this] { view.quit = true; };
    main->btnStopClick();
    EXPECT_EQ(1, view.processMessagesCalls);
    EXPECT_TRUE(scm.sleeps.empty());
    EXPECT_EQ("Stopping...", Panel(3));
    EXPECT_EQ(0, scm.openHandles);
}

TEST_F(ServiceStatusTest, ServiceMarkedForDeletionIsQueriedDirectly)
{
    scm.installed = true;
    scm.notifyResult = kErrorServiceMarkedForDelete;
    scm.status = {kServiceRunning, 77};
    Start();
    EXPECT_EQ("Marked for deletion", Panel(1));
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("77", Panel(5));
    EXPECT_FALSE(Enabled(TfrmMain::btnUninstall));
    EXPECT_FALSE(Enabled(TfrmMain::btnInstall));
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Query"), scm.calls.end());

    // The record keeps 1072, so the next check asks directly again even
    // though the registration now works.
    scm.notifyResult = 0;
    scm.deliver = false;
    scm.status = {kServiceStopped, 0};
    scm.calls.clear();
    main->CheckServiceStatus();
    EXPECT_EQ("Not running", Panel(3));
    EXPECT_EQ(std::vector<std::string>({"NotifyServiceStatusChange timeout"}), Log());
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Query"), scm.calls.end());
}

TEST_F(ServiceStatusTest, DeliveredStatusesShowAsTheyCome)
{
    scm.installed = true;
    scm.deliveredStatus = kErrorServiceMarkedForDelete;
    scm.status = {kServiceStopped, 0};
    Start();
    EXPECT_EQ("Marked for deletion", Panel(1));
    EXPECT_FALSE(Enabled(TfrmMain::btnUninstall));

    scm.deliveredStatus = 87;
    main->CheckServiceStatus();
    EXPECT_EQ("87", Panel(1));
    EXPECT_EQ(std::vector<std::string>({"Unknown callback"}), Log());

    scm.notifyResult = 5;
    main->CheckServiceStatus();
    EXPECT_EQ("Error=5", Panel(1));
}

TEST_F(ServiceStatusTest, FailuresShowFailBoxes)
{
    scm.managerOpens = false;
    Start();
    ASSERT_EQ(1u, view.systemMessages.size());
    EXPECT_EQ("OpenSCManager=5", view.systemMessages[0].first);
    EXPECT_EQ("Fail", view.systemMessages[0].second);
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));

    scm.managerOpens = true;
    scm.installed = true;
    scm.notifyResult = kErrorServiceMarkedForDelete;
    scm.queryWorks = false;
    main->CheckServiceStatus();
    EXPECT_EQ("QueryServiceStatusEx=6", view.systemMessages.back().first);
    EXPECT_EQ(0, scm.openHandles);
}

TEST_F(ServiceStatusTest, StartAndStopDriveTheServiceAndCheckAfter)
{
    scm.installed = true;
    scm.status = {kServiceStopped, 0};
    Start();
    main->btnStartClick();
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("1234", Panel(5));
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(),
                        FakeServiceControl::OpenServiceCall("VelmorSvc", kServiceStart)),
              scm.calls.end());

    std::vector<std::string> seen;
    view.onProcessMessages = [&] { seen.push_back(Panel(3)); };
    scm.afterSleep = {{kServiceStopped, 0}};
    main->btnStopClick();
    EXPECT_EQ(std::vector<std::string>({"Stopping..."}), seen);
    EXPECT_EQ("Not running", Panel(3));
    EXPECT_EQ("", Panel(5));
    EXPECT_TRUE(Enabled(TfrmMain::btnStart));

    scm.startError = 2;
    main->btnStartClick();
    EXPECT_EQ("StartService=2", view.systemMessages.back().first);
    scm.stopError = 1062;
    main->btnStopClick();
    EXPECT_EQ("ControlService=1062", view.systemMessages.back().first);
    scm.installed = false;
    main->btnStopClick();
    EXPECT_EQ("OpenService=1060", view.systemMessages.back().first);
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_EQ(0, scm.openHandles);
}

TEST_F(ServiceStatusTest, CheckNowSendsTheServicesOwnCodeWithItsAccess)
{
    scm.installed = true;
    scm.status = {kServiceRunning, 31};
    Start();
    ASSERT_TRUE(Enabled(TfrmMain::btnCheckNow));
    scm.calls.clear();
    view.Click(TfrmMain::btnCheckNow);
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(),
                        FakeServiceControl::OpenServiceCall("VelmorSvc", kServiceUserDefinedControl)),
              scm.calls.end());
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Control 200"), scm.calls.end());
    EXPECT_EQ(std::vector<std::string>({"Asked the service to check every game now"}), Log());
    EXPECT_TRUE(view.systemMessages.empty());
    EXPECT_EQ(0, scm.openHandles);

    struct Failure {
        bool installed;
        std::uint32_t controlError;
        const char* box;
    };
    const Failure failures[] = {
        {true, 1061, "ControlService=1061"},
        {false, 0, "OpenService=1060"},
    };
    for (const Failure& f : failures) {
        scm.installed = f.installed;
        scm.controlError = f.controlError;
        view.Click(TfrmMain::btnCheckNow);
        ASSERT_FALSE(view.systemMessages.empty()) << f.box;
        EXPECT_EQ(f.box, view.systemMessages.back().first);
        EXPECT_EQ("Fail", view.systemMessages.back().second);
        EXPECT_EQ(1u, Log().size()) << "nothing was asked: " << f.box;
        EXPECT_EQ(0, scm.openHandles);
    }
    EXPECT_FALSE(Enabled(TfrmMain::btnCheckNow)) << "the check after the click saw no service";
}

TEST_F(ServiceStatusTest, InstallRunsTheServiceProgramThenStartsIt)
{
    WriteWholeFile(dir.file("Velmor.cfg"), OneGameConfig);
    shell.onRun = [this](const std::string& parameters) {
        scm.installed = parameters == "/INSTALL /SILENT";
        scm.status = {kServiceStopped, 0};
    };
    Start();
    ASSERT_TRUE(Enabled(TfrmMain::btnInstall));
    main->btnInstallClick();
    EXPECT_EQ(std::vector<std::string>({dir.file("Velmor.exe") + "|/INSTALL /SILENT|wait"}), shell.runs);
    EXPECT_EQ("Installed", Panel(1));
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("1234", Panel(5));
    EXPECT_FALSE(Enabled(TfrmMain::btnInstall));

    scm.afterSleep = {{kServiceStopped, 0}};
    main->btnUninstallClick();
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Stop"), scm.calls.end());
    EXPECT_EQ(dir.file("Velmor.exe") + "|/UNINSTALL /SILENT|wait", shell.runs.back());
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_TRUE(Enabled(TfrmMain::btnInstall));
}

TEST_F(ServiceStatusTest, InstallThatStartsNothingChangesNothing)
{
    WriteWholeFile(dir.file("Velmor.cfg"), OneGameConfig);
    shell.starts = false;
    Start();
    scm.calls.clear();
    main->btnInstallClick();
    EXPECT_TRUE(scm.calls.empty());
    EXPECT_TRUE(view.systemMessages.empty());
}

TEST(ServiceStateNameTest, MapsEveryState)
{
    const char* names[] = {"Unknown service state", "Not running", "Starting...", "Stopping...", "Running",
                           "About to continue...", "Pausing...", "Paused", "Unknown service state"};
    for (std::uint32_t state = 0; state <= 8; ++state)
        EXPECT_EQ(names[state], ServicePanel::ServiceStateName(state));
}

TEST(ProgramDirTest, DropsTheProgramName)
{
    EXPECT_EQ("C:\\Tools", TfrmMain::ProgramDirOf("C:\\Tools\\Velmorcfg.exe"));
    EXPECT_EQ("C:", TfrmMain::ProgramDirOf("C:\\Velmorcfg.exe"));
    EXPECT_EQ("Z:\\tmp\\a b", TfrmMain::ProgramDirOf("Z:\\tmp\\a b\\Velmorcfg.exe"));
}

}  // namespace
