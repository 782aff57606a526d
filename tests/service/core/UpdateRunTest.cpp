/*
 * Takes whole update runs through the fakes of RunFixture, which play the server, the game's
 * folder and the launcher, and checks the outcome with the traces it leaves in files, log, state
 * file and memory. A test arranges the fakes, calls Run and then looks at them. What may hold a
 * download back comes from a DownloadConditions object that the test builds on FakeSignals and
 * hands over through the fixture's conditions pointer. Tests with a table of cases call SetUp for
 * each case to begin afresh, while runs without a SetUp between them count as one service run and
 * share its memory.
 */
#include "service/core/UpdateRun.h"

#include "tests/service/core/RunFixture.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DemoGame;

// The run as a whole: its steps in their order, and a game it cannot run.
class UpdateRunTest : public RunFixture {};

// What the machine says of its clock, power and line.
class FakeSignals : public DownloadConditions::Signals {
public:
    // Each call reads the field anew, so a test that changes one during a run changes what the run
    // is told from then on.
    int LocalSecondOfDay() override { return second; }
    DownloadConditions::Signal OnBattery() override { return battery; }
    DownloadConditions::Signal Metered() override { return metered; }

    // By default it is noon, on mains power and an unmetered line: nothing but configured hours
    // holds a download back.
    int second = 12 * 3600;
    DownloadConditions::Signal battery = DownloadConditions::Signal::No;
    DownloadConditions::Signal metered = DownloadConditions::Signal::No;
};


TEST_F(UpdateRunTest, APatchIsDownloadedWholeAndAppliedByTheLauncher)
{
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_TRUE(folder.files[kFinal] == patch);
    // A finished download leaves just the patch under its final name. A temporary file or record
    // still there would look like a download to be resumed.
    EXPECT_FALSE(folder.Exists(kTemporary));
    EXPECT_FALSE(folder.Exists(kRecord));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Downloading new patch", "Patching", "Patching done"}));
    // The launcher and the patch are both held before the start and released after the close, so
    // neither can be exchanged while the launcher works.
    EXPECT_EQ(launcher.trace, (std::vector<std::string>{"hold", "hold patch", "start", "close", "release"}));
    // The feed was a plain request; the patch one without a range.
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_TRUE(server.requests[0].options.ifChanged.empty());
    EXPECT_EQ(server.requests[1].options.range, "");
    // Only the patch is held to the download limit, which it asks as it goes.
    EXPECT_FALSE(server.requests[0].options.rateLimit);
    // Asserted and not just expected, because calling an empty std::function below would throw.
    ASSERT_TRUE(server.requests[1].options.rateLimit);
    // Changed after the run on purpose: the request must ask for the rate at each call and not
    // keep the value it began with.
    downloadRate = 4096;
    EXPECT_EQ(server.requests[1].options.rateLimit(), 4096);
    // The lines keep the places the log has always named.
    EXPECT_GE(log.Find("Downloading new patch: " + kServer + "files/" + kStep, "TDownloader::Execute"), 0);
    EXPECT_GE(log.Find(">12:00:01 Update complete<", "TDownloader::IsPatchingDone"), 0);
    EXPECT_GE(log.Find("The patching of Demo Game is done. You can now start playing.", "TDownloader::ApplyPatches"), 0);
    EXPECT_EQ(log.Lines().front().file, "Downloader.cpp");
    // The state file tells the outcome and the version reached.
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("version=\"0.10\""), std::string::npos) << written;
    EXPECT_NE(written.find("outcome=\"Patching done\""), std::string::npos) << written;
    EXPECT_NE(written.find("next_check=\"1700000000\""), std::string::npos) << written;
}

TEST_F(UpdateRunTest, AGameWhoseVersionCannotBeReadHasNoRun)
{
    // Well-formed, but without a version to compare the feed with.
    folder.files[kConfig] = "<info></info>";
    // Filled by hand because the constructor is called directly here: the exception must come from
    // there, before any step of the run.
    const RunSides sides{server,
                         folder,
                         launcher,
                         [] { return false; },
                         [] { return std::uint64_t(0); },
                         state.file("Velmor.state"),
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr};
    const UnixClock clockAtZero = [] { return UnixTime(0); };
    EXPECT_THROW(UpdateRun(game, due, clockAtZero, memory, sides), XmlException);
    // The same file now counts as leading out of the game's folder, and must be refused for that
    // reason before its content matters.
    folder.leadingOut.insert(kConfig);
    // EXPECT_THROW would show only the type. The message matters here, as it tells this refusal
    // from the missing version above.
    try {
        UpdateRun run(game, due, clockAtZero, memory, sides);
        FAIL() << "read through a link";
    } catch (const XmlException& error) {
        EXPECT_EQ(error.message, "The launcher's configuration is not read: " + kConfig + " leads out of " + kGame);
    }
}

// The night's window of the tests below, and a time outside it.
const char kNight[] = "01:00-07:00";
// Seconds since midnight, as LocalSecondOfDay gives them. Noon lies outside the night's window and
// 13 hours before its next start; three o'clock lies inside.
const int kNoon = 12 * 3600;
const int kThreeAm = 3 * 3600;

// An empty text is valid and means no hours at all. The two flags allow downloads on battery and
// on a metered line.
DownloadConditions::Configured Configured(const char* hours, bool onBattery = false, bool onMetered = false)
{
    DownloadConditions::Configured configured;
    EXPECT_TRUE(DownloadHours::Parse(hours, configured.hours));
    configured.switches.onBattery = onBattery;
    configured.switches.onMetered = onMetered;
    return configured;
}

// The player's request lifts the hours but neither battery nor metering, which only the
// configuration can allow. A signal that is unknown holds nothing back, and where several reasons
// apply the hours are the one told.
TEST_F(UpdateRunTest, WhatHoldsADownloadBackAndWhatTheConfigurationOrThePlayerLifts)
{
    using Signal = DownloadConditions::Signal;
    // Must outlive the table, whose entries keep only a pointer to its characters.
    const std::string hoursWait = "The download waits: the download hours (01:00-07:00) begin at 01:00";
    struct {
        const char* what;
        const char* hours;
        bool onBattery, onMetered;  // allowed by the configuration
        int second;
        Signal battery, metered;
        bool playerAsked;
        RunOutcome outcome;
        const char* detail;  // the start of the state's detail, or nothing
        // Counted from the run's time: from noon to 01:00 it is 13 hours.
        long long hoursWaitSeconds;  // -1: the game waits for no hours
    } cases[] = {
        {"within the hours", kNight, false, false, kThreeAm, Signal::No, Signal::No, false, RunOutcome::PatchingDone,
         "", -1},
        {"no hours", "", false, false, kNoon, Signal::No, Signal::No, false, RunOutcome::PatchingDone, "", -1},
        {"outside the hours", kNight, false, false, kNoon, Signal::No, Signal::No, false, RunOutcome::PatchWaiting,
         hoursWait.c_str(), 13 * 3600},
        {"outside the hours, asked by the player", kNight, false, false, kNoon, Signal::No, Signal::No, true,
         RunOutcome::PatchingDone, "", -1},
        {"on battery", "", false, false, kNoon, Signal::Yes, Signal::No, false, RunOutcome::PatchWaiting,
         "The download waits: the machine runs on battery", -1},
        {"on battery, allowed", "", true, false, kNoon, Signal::Yes, Signal::No, false, RunOutcome::PatchingDone, "",
         -1},
        {"on battery, asked by the player", "", false, false, kNoon, Signal::Yes, Signal::No, true,
         RunOutcome::PatchWaiting, "The download waits: the machine runs on battery", -1},
        {"metered", "", false, false, kNoon, Signal::No, Signal::Yes, false, RunOutcome::PatchWaiting,
         "The download waits: the connection is metered", -1},
        {"metered, allowed", "", false, true, kNoon, Signal::No, Signal::Yes, false, RunOutcome::PatchingDone, "", -1},
        {"metered, asked by the player", "", false, false, kNoon, Signal::No, Signal::Yes, true,
         RunOutcome::PatchWaiting, "The download waits: the connection is metered", -1},
        {"power unknown", "", false, false, kNoon, Signal::Unknown, Signal::No, false, RunOutcome::PatchingDone, "",
         -1},
        {"cost unknown", "", false, false, kNoon, Signal::No, Signal::Unknown, false, RunOutcome::PatchingDone, "",
         -1},
        {"the hours before battery", kNight, false, false, kNoon, Signal::Yes, Signal::Yes, false,
         RunOutcome::PatchWaiting, hoursWait.c_str(), 13 * 3600},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp once per test, so each further case has to ask for it to lose the
        // files and requests of the one before.
        SetUp();
        FakeSignals signals;
        signals.second = c.second;
        signals.battery = c.battery;
        signals.metered = c.metered;
        DownloadConditions held(Configured(c.hours, c.onBattery, c.onMetered), signals, c.playerAsked,
                                memory.conditionsTold, [this] { return steadyMs; }, [this] { return clock; });
        // The fixture keeps only the address, so the object must live until Run has returned.
        conditions = &held;
        EXPECT_EQ(Run(), c.outcome);
        const bool downloads = c.outcome == RunOutcome::PatchingDone;
        // The feed is read whatever holds the download back.
        EXPECT_GE(server.requests.size(), 1u);
        EXPECT_EQ(server.RequestsFor(kStep), downloads ? 1 : 0);
        EXPECT_EQ(launcher.trace.empty(), !downloads);
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        // The closing quote is left out of the search, so only the start of the detail has to
        // match. An empty entry means that the detail is not checked.
        if (*c.detail) {
            EXPECT_NE(written.find(std::string("detail=\"") + c.detail), std::string::npos) << written;
        }
        // The memory gives a point in time and not a duration, with 0 for no wait: here clock +
        // 46800 for the 13 hours.
        EXPECT_EQ(memory.TakeHoursWait("Demo Game"), c.hoursWaitSeconds < 0 ? 0 : clock + c.hoursWaitSeconds);
    }
}

TEST_F(UpdateRunTest, ASignalThatCannotBeReadIsLoggedOncePerServiceRun)
{
    FakeSignals signals;
    signals.battery = DownloadConditions::Signal::Unknown;
    signals.metered = DownloadConditions::Signal::Unknown;
    const LogCursor cursor;
    for (int run = 0; run < 2; ++run) {
        // The same service run: the memory stays.
        folder.files.erase(kFinal);
        folder.files.erase(kLog);
        folder.files[kConfig] = ConfigAt("0.9");
        launcher.exited = false;
        // The conditions are new for each run; what was already told lives in
        // memory.conditionsTold, and that is what keeps the second run from logging it again.
        DownloadConditions held(Configured(""), signals, false, memory.conditionsTold, [this] { return steadyMs; }, [this] { return clock; });
        conditions = &held;
        EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    }
    EXPECT_EQ(cursor.Count("Windows does not tell whether the machine runs on battery: downloads go on as if it did not"),
              1);
    EXPECT_EQ(cursor.Count("Windows does not tell whether the connection is metered: downloads go on as if it did not"),
              1);
}

TEST_F(UpdateRunTest, APartialDownloadOutsideTheHoursStaysPausedAndAPatchDownloadedWaitsForTheLauncher)
{
    FakeSignals signals;
    signals.second = kNoon;
    // A download begun earlier, of which 1000 bytes are there. It must be kept as it is and
    // reported as paused, not as waiting.
    folder.files[kTemporary] = patch.substr(0, 1000);
    folder.files[kRecord] = "";
    DownloadConditions held(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; }, [this] { return clock; });
    conditions = &held;
    EXPECT_EQ(Run(), RunOutcome::DownloadPaused);
    EXPECT_EQ(folder.files[kTemporary], patch.substr(0, 1000));
    EXPECT_EQ(server.RequestsFor(kStep), 0);

    // Downloaded within the hours, which end before the launcher would start.
    SetUp();
    signals.second = kThreeAm;
    DownloadConditions ending(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; }, [this] { return clock; });
    conditions = &ending;
    // The time jumps to the end of the window while the patch is fetched. The steady time stands
    // still, so the signals are not asked again on the way and the download completes; the step
    // before the launcher is the one that finds the hours over. 07:00 itself is already outside.
    server.onGet = [&signals] { signals.second = 7 * 3600; };
    // Advanced by a day's interval before the run, as the manager does.
    due = clock + 24 * 3600;
    const LogCursor cursor;
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_TRUE(folder.files[kFinal] == patch);
    EXPECT_TRUE(launcher.trace.empty());
    EXPECT_TRUE(Logged(cursor, "The patch for Demo Game waits in Updates: the download hours (01:00-07:00) begin at 01:00"));
    // From 07:00 to the next 01:00 it is 18 hours, which is sooner than the 24 hours of the
    // interval.
    EXPECT_EQ(memory.TakeHoursWait("Demo Game"), clock + 18 * 3600);
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("detail=\"Downloaded: the launcher applies it when the download hours"), std::string::npos)
        << written;
    // The state's next check is the hours' start, before the interval's.
    EXPECT_NE(written.find("next_check=\"" + std::to_string(clock + 18 * 3600) + "\""), std::string::npos) << written;
}

TEST_F(UpdateRunTest, ADownloadPausesWhenItsHoursEndOrBatteryOrAMeteredLineBegins)
{
    using Signal = DownloadConditions::Signal;
    struct {
        const char* what;
        std::function<void(FakeSignals&)> change;
        const char* logged;
        bool waitsForHours;
    } cases[] = {
        {"the hours end", [](FakeSignals& s) { s.second = 7 * 3600; },
         "Download paused: " "demo_0.10_0.9_client.pkg" ": the download hours end; it goes on when the download hours "
         "begin again", true},
        {"on battery", [](FakeSignals& s) { s.battery = Signal::Yes; },
         "Download paused: demo_0.10_0.9_client.pkg: the machine runs on battery; it goes on when that ends", false},
        {"metered", [](FakeSignals& s) { s.metered = Signal::Yes; },
         "Download paused: demo_0.10_0.9_client.pkg: the connection is metered; it goes on when that ends", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        FakeSignals signals;
        // Six o'clock is an hour before the window ends, so the download may begin in each case.
        signals.second = 6 * 3600;
        DownloadConditions held(Configured(kNight), signals, false, memory.conditionsTold, [this] { return steadyMs; }, [this] { return clock; });
        conditions = &held;
        // The signals are asked again once 5 s have passed.
        server.pieceSize = 1000;
        int pieces = 0;
        // The first piece changes the signal and moves the steady time on by a full checking
        // interval, so the next check is due right away. The download stops with exactly that
        // piece of 1000 bytes on disk, which the file's content below confirms.
        server.onPiece = [&] {
            if (++pieces == 1)
                c.change(signals);
            steadyMs += DownloadConditions::kCheckEveryMs;
        };
        const LogCursor cursor;
        EXPECT_EQ(Run(), RunOutcome::DownloadPaused);
        EXPECT_EQ(folder.files[kTemporary], patch.substr(0, 1000));
        EXPECT_TRUE(folder.Exists(kRecord));
        EXPECT_TRUE(Logged(cursor, c.logged));
        EXPECT_TRUE(launcher.trace.empty());
        // Not at once after the other games, as after the run's half hour.
        EXPECT_FALSE(memory.TakePausedDownload("Demo Game"));
        // Only the end of the hours has a known time to come back at; battery and metering leave
        // no such time in the memory.
        EXPECT_EQ(memory.TakeHoursWait("Demo Game") != 0, c.waitsForHours);
    }
}

TEST_F(UpdateRunTest, TheRunSaysWhileItFollowsTheLauncherItStarted)
{
    std::vector<std::string> toldWhileFollowed;
    // Takes a copy while the run is still waiting for the launcher, as the full list after the run
    // could not show when each entry was added.
    launcher.onWait = [&] { toldWhileFollowed = followed; };
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    EXPECT_EQ(toldWhileFollowed, std::vector<std::string>{"Demo.exe"});
    // The empty name at the end tells that the launcher is no longer followed. Without it a
    // listener would go on believing that it runs.
    EXPECT_EQ(followed, (std::vector<std::string>{"Demo.exe", ""}));
}

TEST_F(UpdateRunTest, TheMachineIsKeptAwakeOnlyWhileAPatchDownloadsOrIsAppliedOnEveryPath)
{
    // Each true must be followed by its false, or the machine would be kept awake after the run.
    // Download and patching have a pair each, with the machine released between them; a run that
    // finds no patch has none.
    struct {
        const char* what;
        std::function<void(UpdateRunTest&)> arrange;
        RunOutcome outcome;
        std::vector<bool> awake;
    } cases[] = {
        {"downloaded and applied", [](UpdateRunTest&) {}, RunOutcome::PatchingDone, {true, false, true, false}},
        {"no new patch", [](UpdateRunTest& t) { t.folder.files[kConfig] = ConfigAt("0.10"); },
         RunOutcome::NoNewPatch, {}},
        {"the download fails", [](UpdateRunTest& t) { t.server.patches.clear(); }, RunOutcome::DownloadFailed,
         {true, false}},
        {"stopped while downloading", [](UpdateRunTest& t) { t.server.onGet = [&t] { t.terminated = true; }; },
         RunOutcome::NoNewPatch, {true, false}},
        {"stopped while applying", [](UpdateRunTest& t) {
             // The log never says that the update is complete, so the run keeps following the
             // launcher until it is told to stop.
             t.launcher.logLines = {"12:00:00 Applying"};
             t.launcher.onWait = [&t] { t.terminated = true; };
         },
         RunOutcome::PatchingAborted, {true, false, true, false}},
        {"the launcher does not start", [](UpdateRunTest& t) { t.launcher.startError = 2; }, RunOutcome::PatchingFailed,
         {true, false, true, false}},
        {"the game runs", [](UpdateRunTest& t) { t.launcher.running = {"DemoGame.exe"}; }, RunOutcome::PatchWaiting,
         {true, false}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Comes after SetUp, which would otherwise undo what the case has arranged.
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(awakeTrace, c.awake);
    }
}

