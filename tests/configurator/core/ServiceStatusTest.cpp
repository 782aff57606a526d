#include "tests/configurator/core/MainFixture.h"

#include <algorithm>

namespace {

using Installation = ServiceControl::Installation;
using Failure = ServiceControl::Failure;

// One game entry, even without any settings in it, is enough for the Install button to be enabled.
const char* const OneGameConfig =
    "<velmor><velmorurl>http://x/software/Velmor/</velmorurl><games><game name=\"A\" /></games></velmor>";

class ServiceStatusTest : public MainFixture {};

struct Situation {
    const char* what;
    bool installed;
    const char* savedConfig;  // nullptr: no Velmor.cfg
    FakeServiceControl::State status;
    bool start, stop, install, uninstall;
    const char* panel1;
    const char* panel3;
    const char* panel5;
};

TEST_F(ServiceStatusTest, EachSituationSetsButtonsAndPanels)
{
    const Situation situations[] = {
        {"not installed, no file", false, nullptr, {ServiceState::Stopped, 0}, false, false, true, false, "Not installed", "", ""},
        {"not installed, one game", false, OneGameConfig, {ServiceState::Stopped, 0}, false, false, true, false, "Not installed", "", ""},
        {"not installed, empty games", false, "<velmor><velmorurl/><games></games></velmor>", {ServiceState::Stopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"not installed, no games element", false, "<velmor><velmorurl/></velmor>", {ServiceState::Stopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"not installed, broken file", false, "<velmor><games><game", {ServiceState::Stopped, 0},
         false, false, true, false, "Not installed", "", ""},
        {"running", true, nullptr, {ServiceState::Running, 4711}, false, true, false, true, "Installed", "Running", "4711"},
        {"stopped", true, OneGameConfig, {ServiceState::Stopped, 0}, true, false, false, true, "Installed", "Not running", ""},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.what);
        TempDir fresh;
        FakeView freshView(MainWindowLayout::Design());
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
    }
}

TEST_F(ServiceStatusTest, PendingStateLoopsEvery250MsWithMessagesProcessed)
{
    scm.installed = true;
    scm.status = {ServiceState::StartPending, 0};
    scm.afterPause = {{ServiceState::StartPending, 31}, {ServiceState::Running, 31}};
    std::vector<std::string> seen;
    view.onProcessMessages = [&] {
        seen.push_back(Panel(3) + "/" + (Enabled(TfrmMain::btnStart) ? "start" : "-") +
                       (Enabled(TfrmMain::btnStop) ? "stop" : "-"));
        EXPECT_FALSE(Enabled(TfrmMain::timCheckStatus));
    };
    Start();
    EXPECT_EQ((std::vector<std::string>{"Starting.../--", "Starting.../--"}), seen);
    EXPECT_EQ((std::vector<std::uint32_t>{250, 250}), scm.pauses);
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("31", Panel(5));
    EXPECT_TRUE(Enabled(TfrmMain::btnStop));
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));
}

// A service stuck in stop pending keeps the check looping; closing the window
// meanwhile ends the loop, so that the program can end.
TEST_F(ServiceStatusTest, ClosingTheWindowEndsAPendingLoop)
{
    scm.installed = true;
    scm.status = {ServiceState::Running, 31};
    Start();
    view.onProcessMessages = [this] { view.quit = true; };
    main->btnStopClick();
    EXPECT_EQ(1, view.processMessagesCalls);
    EXPECT_TRUE(scm.pauses.empty());
    EXPECT_EQ("Stopping...", Panel(3));
}

// The service stays until its last handle closes: its state still shows, and
// neither Install nor Uninstall can be had meanwhile.
TEST_F(ServiceStatusTest, ServiceMarkedForDeletionShowsItsStateWithoutInstallOrUninstall)
{
    scm.installed = true;
    scm.answer = Installation::MarkedForDeletion;
    scm.status = {ServiceState::Running, 77};
    Start();
    EXPECT_EQ("Marked for deletion", Panel(1));
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("77", Panel(5));
    EXPECT_FALSE(Enabled(TfrmMain::btnUninstall));
    EXPECT_FALSE(Enabled(TfrmMain::btnInstall));
    EXPECT_TRUE(Enabled(TfrmMain::btnStop));

    // No answer in time: a line says so, the panel keeps what it showed, and
    // the state is the one last known.
    scm.answer = Installation::Unanswered;
    scm.status = {ServiceState::Stopped, 0};
    main->CheckServiceStatus();
    EXPECT_EQ("Marked for deletion", Panel(1));
    EXPECT_FALSE(Enabled(TfrmMain::btnUninstall));
    EXPECT_EQ("Not running", Panel(3));
    EXPECT_EQ(std::vector<std::string>({"NotifyServiceStatusChange timeout"}), Log());
}

TEST_F(ServiceStatusTest, EachAnswerOfTheManagerShowsAsItComes)
{
    scm.installed = true;
    scm.status = {ServiceState::Stopped, 0};
    Start();
    EXPECT_EQ("Installed", Panel(1));
    EXPECT_TRUE(Enabled(TfrmMain::btnUninstall));
    EXPECT_TRUE(Log().empty());

    // A status of the manager's that the window does not know: its number,
    // and a line.
    scm.answer = Installation::OtherStatus;
    scm.answerCode = 87;
    main->CheckServiceStatus();
    EXPECT_EQ("87", Panel(1));
    EXPECT_EQ(std::vector<std::string>({"Unknown callback"}), Log());

    // The manager took no request for the status: its error; the state
    // still shows.
    scm.answer = Installation::NotRegistered;
    scm.answerCode = 5;
    main->CheckServiceStatus();
    EXPECT_EQ("Error=5", Panel(1));
    EXPECT_EQ("Not running", Panel(3));
    EXPECT_EQ(1u, Log().size());
}

TEST_F(ServiceStatusTest, FailuresShowFailBoxes)
{
    scm.managerOpens = false;
    Start();
    ASSERT_EQ(1u, view.systemMessages.size());
    EXPECT_EQ("OpenSCManager=5", view.systemMessages[0].first);
    EXPECT_EQ("Fail", view.systemMessages[0].second);
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));

    // The state cannot be had: the box, and no further look even while the
    // service was last seen on its way.
    scm.managerOpens = true;
    scm.installed = true;
    scm.answer = Installation::MarkedForDeletion;
    scm.status = {ServiceState::StartPending, 0};
    scm.queryFailure = Failure{"QueryServiceStatusEx", 6};
    main->CheckServiceStatus();
    EXPECT_EQ("QueryServiceStatusEx=6", view.systemMessages.back().first);
    EXPECT_EQ("Marked for deletion", Panel(1));
    EXPECT_TRUE(scm.pauses.empty());
    EXPECT_TRUE(Enabled(TfrmMain::timCheckStatus));
}

TEST_F(ServiceStatusTest, StartAndStopDriveTheServiceAndCheckAfter)
{
    scm.installed = true;
    scm.status = {ServiceState::Stopped, 0};
    Start();
    main->btnStartClick();
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("1234", Panel(5));
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Start"), scm.calls.end());

    std::vector<std::string> seen;
    view.onProcessMessages = [&] { seen.push_back(Panel(3)); };
    scm.afterPause = {{ServiceState::Stopped, 0}};
    main->btnStopClick();
    EXPECT_EQ(std::vector<std::string>({"Stopping..."}), seen);
    EXPECT_EQ("Not running", Panel(3));
    EXPECT_EQ("", Panel(5));
    EXPECT_TRUE(Enabled(TfrmMain::btnStart));

    scm.startFailure = Failure{"StartService", 2};
    main->btnStartClick();
    EXPECT_EQ("StartService=2", view.systemMessages.back().first);
    scm.stopFailure = Failure{"ControlService", 1062};
    main->btnStopClick();
    EXPECT_EQ("ControlService=1062", view.systemMessages.back().first);
    scm.installed = false;
    main->btnStopClick();
    EXPECT_EQ("OpenService=1060", view.systemMessages.back().first);
    EXPECT_EQ("Not installed", Panel(1));
}

TEST_F(ServiceStatusTest, CheckNowAsksTheRunningServiceAndSaysSo)
{
    scm.installed = true;
    scm.status = {ServiceState::Running, 31};
    Start();
    ASSERT_TRUE(Enabled(TfrmMain::btnCheckNow));
    scm.calls.clear();
    view.Click(TfrmMain::btnCheckNow);
    EXPECT_EQ("CheckNow", scm.calls.front());
    EXPECT_EQ("Look", scm.calls.back()) << "the status check follows";
    EXPECT_EQ(std::vector<std::string>({"Asked the service to check every game now"}), Log());
    EXPECT_TRUE(view.systemMessages.empty());

    struct Refused {
        bool installed;
        std::optional<Failure> refusal;
        const char* box;
    };
    const Refused refusals[] = {
        {true, Failure{"ControlService", 1061}, "ControlService=1061"},
        {false, std::nullopt, "OpenService=1060"},
    };
    for (const Refused& f : refusals) {
        scm.installed = f.installed;
        scm.checkNowFailure = f.refusal;
        view.Click(TfrmMain::btnCheckNow);
        ASSERT_FALSE(view.systemMessages.empty()) << f.box;
        EXPECT_EQ(f.box, view.systemMessages.back().first);
        EXPECT_EQ("Fail", view.systemMessages.back().second);
        EXPECT_EQ(1u, Log().size()) << "nothing was asked: " << f.box;
        }
    EXPECT_FALSE(Enabled(TfrmMain::btnCheckNow)) << "the check after the click saw no service";
}

TEST_F(ServiceStatusTest, InstallRunsTheServiceProgramThenStartsIt)
{
    WriteWholeFile(dir.file("Velmor.cfg"), OneGameConfig);
    shell.onRun = [this](const std::string& parameters) {
        scm.installed = parameters == "/INSTALL /SILENT";
        scm.status = {ServiceState::Stopped, 0};
    };
    Start();
    ASSERT_TRUE(Enabled(TfrmMain::btnInstall));
    main->btnInstallClick();
    EXPECT_EQ(std::vector<std::string>({dir.file("Velmor.exe") + "|/INSTALL /SILENT|wait"}), shell.runs);
    EXPECT_EQ("Installed", Panel(1));
    EXPECT_EQ("Running", Panel(3));
    EXPECT_EQ("1234", Panel(5));
    EXPECT_FALSE(Enabled(TfrmMain::btnInstall));

    scm.afterPause = {{ServiceState::Stopped, 0}};
    main->btnUninstallClick();
    EXPECT_NE(std::find(scm.calls.begin(), scm.calls.end(), "Stop"), scm.calls.end());
    EXPECT_EQ(dir.file("Velmor.exe") + "|/UNINSTALL /SILENT|wait", shell.runs.back());
    EXPECT_EQ("Not installed", Panel(1));
    EXPECT_TRUE(Enabled(TfrmMain::btnInstall));
}

TEST_F(ServiceStatusTest, InstallThatStartsNothingChangesNothing)
{
    WriteWholeFile(dir.file("Velmor.cfg"), OneGameConfig);
    // If the program cannot be started, the click must end there: no service call, not even a
    // status check, and no box from the window.
    shell.starts = false;
    Start();
    scm.calls.clear();
    main->btnInstallClick();
    EXPECT_TRUE(scm.calls.empty());
    EXPECT_TRUE(view.systemMessages.empty());
}

TEST(ServiceStateNameTest, MapsEveryState)
{
    const std::pair<ServiceState, const char*> names[] = {
        {ServiceState::Stopped, "Not running"},
        {ServiceState::StartPending, "Starting..."},
        {ServiceState::StopPending, "Stopping..."},
        {ServiceState::Running, "Running"},
        {ServiceState::ContinuePending, "About to continue..."},
        {ServiceState::PausePending, "Pausing..."},
        {ServiceState::Paused, "Paused"},
        {ServiceState::Unknown, "Unknown service state"},
    };
    for (const auto& name : names)
        EXPECT_EQ(name.second, ServicePanel::ServiceStateName(name.first));
}

TEST(ProgramDirTest, DropsTheProgramName)
{
    EXPECT_EQ("C:\\Tools", TfrmMain::ProgramDirOf("C:\\Tools\\Velmorcfg.exe"));
    // The path is cut at its last backslash and the backslash goes too, so a program in the root
    // of a drive gives C: alone.
    EXPECT_EQ("C:", TfrmMain::ProgramDirOf("C:\\Velmorcfg.exe"));
    EXPECT_EQ("Z:\\tmp\\a b", TfrmMain::ProgramDirOf("Z:\\tmp\\a b\\Velmorcfg.exe"));
}

}  // namespace
