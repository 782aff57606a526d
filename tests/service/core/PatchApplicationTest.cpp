/*
 * Drives whole update runs against the fixture's fakes and checks what becomes of a downloaded
 * patch: whether the launcher is started, with whose rights, and which outcome, message and log
 * line follow. The table tests call SetUp for each case, arrange the fakes, call Run and compare.
 * The order of the launcher's steps is read from launcher.trace, which grows until a test clears
 * it or SetUp replaces the launcher. Tests of what is remembered between runs call Run again
 * without SetUp, since SetUp would replace the memory.
 */
#include "service/core/PatchApplication.h"

#include "service/core/LauncherLogWatch.h"
#include "service/core/RepeatedFailures.h"
#include "service/core/ResumeRecord.h"
#include "tests/service/core/RunFixture.h"
#include "tests/support/EndlessLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DemoGame;

// The patch application, through whole runs: when the launcher may start,
// what its log and the version it leaves decide, and what is held back.
class PatchApplicationTest : public RunFixture {};

TEST_F(PatchApplicationTest, NothingIsAppliedWhileTheGameOrItsLauncherRuns)
{
    for (const char* program : {"DemoGame.exe", "Demo.exe"}) {
        SCOPED_TRACE(program);
        // The framework has called SetUp once already; calling it again gives each program fresh
        // fakes, so that the patch downloaded for the first is not found by the second.
        SetUp();
        launcher.running = {program};
        EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
        EXPECT_EQ(Message("Restart Demo Game"), std::string("I can't patch while ") + program +
                                                     " is running. Restart Demo Game to start the patching.");
        EXPECT_TRUE(launcher.trace.empty());
        EXPECT_TRUE(folder.Exists(kFinal));
    }
}

// One place that users may write, be it the program, its folder, a folder above, Updates or the
// patch itself, is enough to move the start from the service to the player.
TEST_F(PatchApplicationTest, TheLauncherRunsAsThePlayerWhereOthersCanChangeWhatItRunsOrApplies)
{
    using State = LaunchWay::Player::State;
    const std::string launcherPath = kGame + "\\Demo.exe";
    const std::string asPlayer = launcherPath + " runs as DESK\\player, the player at the console, not with the "
                                 "system's rights: accounts that are not administrators can change it or what it "
                                 "applies (";
    const std::string notStarted = "Velmor did not start " + launcherPath + ": accounts that are not administrators "
                                   "can change it or what it applies (" + kGame + " (Users)), so it runs only as the "
                                   "player at the console, and ";
    // The last check of the loop goes by the length of these: five steps as the service, six as
    // the player, three where nothing is started. It takes more than three as a start that was
    // tried, so a step added to waits would need that check changed too.
    const std::vector<std::string> asService{"hold", "hold patch", "start", "close", "release"};
    const std::vector<std::string> player{"hold", "ask player", "hold patch", "start as player", "close", "release"};
    const std::vector<std::string> waits{"hold", "ask player", "release"};
    struct {
        const char* what;
        std::function<void(RunFixture&)> arrange;
        RunOutcome outcome;
        std::vector<std::string> trace;
        std::string logged;  // by ApplyPatches, besides "Starting"; empty for none
    } cases[] = {
        {"administrators only", [](RunFixture&) {}, RunOutcome::PatchingDone, asService, ""},
        {"others change the launcher", [](RunFixture& t) { t.launcher.rights[kGame + "\\Demo.exe"] = kUsersWrite; },
         RunOutcome::PatchingDone, player, asPlayer + launcherPath + " (Users))"},
        {"others change the game's folder", [](RunFixture& t) { t.launcher.rights[kGame] = kUsersWrite; },
         RunOutcome::PatchingDone, player, asPlayer + kGame + " (Users))"},
        {"others rename a folder above", [](RunFixture& t) { t.launcher.rights["C:\\Games"] = kUsersWrite; },
         RunOutcome::PatchingDone, player, asPlayer + "C:\\Games (Users))"},
        {"others change Updates", [](RunFixture& t) { t.launcher.rights[kUpdates] = kUsersWrite; },
         RunOutcome::PatchingDone, player, asPlayer + kUpdates + " (Users))"},
        {"others change the patch", [](RunFixture& t) { t.launcher.rights[kFinal] = kUsersWrite; },
         RunOutcome::PatchingDone, player, asPlayer + kFinal + " (Users))"},
        {"allowed by an administrator",
         [](RunFixture& t) {
             // The folder is as open to users as in the cases before, yet trustLauncher brings
             // back the service's trace, in which the player is not even asked for.
             t.launcher.rights[kGame] = kUsersWrite;
             t.game.trustLauncher = "1";
         },
         RunOutcome::PatchingDone, asService, ""},
        {"nobody logged on",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.player.state = State::NobodyLoggedOn;
         },
         RunOutcome::PatchWaiting, waits,
         notStarted + "nobody is logged on at the console. The patch waits for a player to log on."},
        {"the console session not active",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.player.state = State::NotActive;
         },
         RunOutcome::PatchWaiting, waits,
         notStarted + "the console session is not active. The patch waits for a player to log on."},
        {"the console's player cannot be found",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.player.state = State::Unknown;
             t.launcher.player.error = 1008;
         },
         RunOutcome::PatchWaiting, waits,
         notStarted + "the console's player could not be found, error 1008. The patch waits for a player to log on."},
        {"the player may not write the game's folder",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             // The outcome sets this case apart: with no player to run the launcher the run ends
             // as PatchWaiting, while a player who is there but may not write the folder gives
             // LauncherNotTrusted. The trace is the same three steps, so this is settled before
             // the patch is held.
             t.launcher.playerMayNotWrite = {kGame};
         },
         RunOutcome::LauncherNotTrusted, waits, notStarted + "DESK\\player may not write " + kGame + ". The patch waits."},
        {"the player may write neither",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.playerMayNotWrite = {kGame, kUpdates};
         },
         RunOutcome::LauncherNotTrusted, waits,
         notStarted + "DESK\\player may not write " + kGame + ", " + kUpdates + ". The patch waits."},
        {"elevation asked",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             // The start itself is tried and refused here, so the trace goes one step past holding
             // the patch and has neither close nor release. Its four entries count as a start in
             // the last check of the loop, which expects the log file to exist.
             t.launcher.startError = GameLauncher::kElevationRequired;
         },
         RunOutcome::PatchWaiting, {"hold", "ask player", "hold patch", "start as player"},
         launcherPath + " asks for an administrator's rights, which Velmor does not give it: the patch waits for the "
                        "player to start it"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // SetUp does not empty the log, so a cursor taken for each case, before the run, keeps the
        // lines of earlier cases out of the counts below.
        const LogCursor cursor;
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(launcher.trace, c.trace);
        if (c.logged.empty()) {
            EXPECT_FALSE(Logged(cursor, " runs as ") || Logged(cursor, "Velmor did not start"));
        } else {
            EXPECT_EQ(cursor.Count(c.logged), 1) << c.logged;
        }
        // The launcher's log is emptied only for a launcher that starts.
        EXPECT_EQ(folder.Exists(kLog), c.trace.size() > 3);
    }
}

// Two runs end the same way, but only the first puts the message before the player. Both share one
// memory, and told keeps the messages of both, since SetUp is not called between them.
TEST_F(PatchApplicationTest, ThePlayerIsAskedToStartALauncherThatWantsElevationOncePerPatch)
{
    launcher.rights[kGame] = kUsersWrite;
    launcher.startError = GameLauncher::kElevationRequired;
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_EQ(Message("Start Demo.exe by hand"),
              kStep + " for Demo Game is downloaded, but Velmor did not start " + kGame + "\\Demo.exe: accounts that "
              "are not administrators can change it or a folder it lies in, and it would run with the system's "
              "rights. Please start Demo.exe yourself to patch Demo Game.");
    // With the patch gone from its final name, the second run cannot simply find it waiting there.
    folder.files.erase(kFinal);
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    int asked = 0;
    for (const std::string& caption : Captions())
        asked += caption == "Start Demo.exe by hand" ? 1 : 0;
    EXPECT_EQ(asked, 1);
    // Not a failure of the patch: it is never held back for it.
    EXPECT_TRUE(memory.repeatedFailures.MayApply("Demo Game", kStep));
}

TEST_F(PatchApplicationTest, APatchWaitingForAPlayerIsAppliedAtTheNextCheckAsItWasChecked)
{
    launcher.rights[kGame] = kUsersWrite;
    launcher.player.state = LaunchWay::Player::State::NobodyLoggedOn;
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_TRUE(folder.files[kFinal] == patch);

    // A player logs on: the check finds the patch and starts its launcher.
    launcher.player.state = LaunchWay::Player::State::LoggedOn;
    launcher.trace.clear();
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    // One request over both runs shows that the second used the file of the first and did not
    // download again.
    EXPECT_EQ(server.RequestsFor(kStep), 1);
    EXPECT_EQ(launcher.trace,
              (std::vector<std::string>{"hold", "ask player", "hold patch", "start as player", "close", "release"}));
    // Handed over once: a patch still lying there waits for the game's start.
    folder.files[kConfig] = ConfigAt("0.9");
    launcher.trace.clear();
    // With the config back at 0.9 the same step is due again, and its patch still lies in Updates.
    // The launcher is left alone all the same, or one that changed nothing would be started at
    // each check.
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    EXPECT_TRUE(launcher.trace.empty());

    // From a signed feed, bytes changed while it waited are not handed over.
    SetUp();
    // SetUp turns signed feeds off, so signing has to follow it; the feed then names the size and
    // digest of this patch.
    SignFeed();
    launcher.rights[kGame] = kUsersWrite;
    launcher.player.state = LaunchWay::Player::State::NobodyLoggedOn;
    EXPECT_EQ(Run(), RunOutcome::PatchWaiting);
    // The replacement has the patch's own size of 3000 bytes, so comparing sizes could not tell
    // the two apart and the digest has to. The write is asserted, since the rest would prove
    // nothing if the folder had refused it.
    ASSERT_TRUE(folder.WrittenByAnother(kFinal, Reissued(patch.size())));
    launcher.player.state = LaunchWay::Player::State::LoggedOn;
    launcher.trace.clear();
    EXPECT_EQ(Run(), RunOutcome::DownloadFailed);
    EXPECT_TRUE(launcher.trace.empty());
    EXPECT_GE(log.Find("Download failed: the patch waiting in Updates is not the one the signed feed names"), 0);
}

TEST_F(PatchApplicationTest, NoOtherProgramWritesThePatchFromItsChecksUntilTheLauncherRuns)
{
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "new");
        SetUp();
        SignFeed();
        if (resumed) {
            folder.files[kTemporary] = patch.substr(0, 1000);
            folder.files[kRecord] = ResumeRecord::Of(server.HeadOf(patch)).Text();
        }
        // Starts as true so that a run which never starts the launcher fails the check below
        // instead of passing it.
        bool written = true;
        launcher.onStart = [this, &written] { written = folder.WrittenByAnother(kFinal, "the player's bytes"); };
        EXPECT_EQ(Run(), RunOutcome::PatchingDone);
        EXPECT_FALSE(written);
        EXPECT_TRUE(folder.files[kFinal] == patch);
        // Let go once the launcher runs, for it to move the patch away.
        EXPECT_TRUE(folder.WrittenByAnother(kFinal, "moved"));
    }
}

// Each case breaks one step of the start, and its trace shows how far the run came: a log that
// leads out stops it before the launcher is held, a refused hold before the patch is held, and a
// failed start after both.
TEST_F(PatchApplicationTest, ALauncherThatCannotBeUsedFailsThePatching)
{
    struct {
        const char* what;
        std::function<void(RunFixture&)> arrange;
        RunOutcome outcome;
        const char* text;  // of the "Patching failed" message
        std::vector<std::string> trace;
    } cases[] = {
        {"log leads out", [](RunFixture& t) { t.folder.leadingOut.insert(kLog); }, RunOutcome::LauncherLogUnusable,
         "The launcher's log cannot be used: C:\\Games\\Demo\\Demo.log leads out of C:\\Games\\Demo", {}},
        {"program missing", [](RunFixture& t) { t.launcher.holdError = 2; }, RunOutcome::PatchingFailed,
         "Failed to start patching using C:\\Games\\Demo\\Demo.exe. GetLastError=2", {"hold"}},
        {"program leads out", [](RunFixture& t) { t.launcher.holdRefusal = "Demo.exe leads out"; },
         RunOutcome::PatchingFailed, "The launcher cannot be started: Demo.exe leads out", {"hold"}},
        {"start fails", [](RunFixture& t) { t.launcher.startError = 193; }, RunOutcome::PatchingFailed,
         "Failed to start patching using C:\\Games\\Demo\\Demo.exe. GetLastError=193", {"hold", "hold patch", "start"}},
        {"not followed", [](RunFixture& t) { t.launcher.followed_ = false; }, RunOutcome::PatchingFailed,
         "Started C:\\Games\\Demo\\Demo.exe, but the shell gave no process and no running Demo.exe was found: the "
         "patching is not followed. Please check C:\\Games\\Demo\\Demo.log",
         {"hold", "hold patch", "start"}},
    };
    // The case "not followed" differs from the rest: the launcher did start, but with no process
    // to wait for the run cannot tell how the patching ends, so it reports a failure that points
    // to the log.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(Message("Patching failed"), c.text);
        EXPECT_EQ(launcher.trace, c.trace);
    }
}

TEST_F(PatchApplicationTest, TheLauncherLogAndTheVersionDecideTheOutcome)
{
    struct {
        const char* what;
        std::vector<std::string> lines;
        // Empty leaves the config at 0.9. The step leads to 0.10, and versions are ordered part by
        // part: 0.9 and 0.09 are both below it, since 9 is less than 10, while 0.12 is beyond it
        // and counts as done. Read as a decimal fraction, 0.9 would pass.
        std::string versionAfter;
        bool exitsAtOnce;
        bool stop;
        RunOutcome outcome;
        const char* caption;
        const char* text;
    } cases[] = {
        {"stopped by the launcher", {"12:00:00 Stop update process"}, "", false, false, RunOutcome::PatchingFailed,
         "Patching failed", "Update process stopped by Demo.exe itself. Please check C:\\Games\\Demo\\Demo.log"},
        {"error", {"ERROR: disk"}, "", false, false, RunOutcome::PatchingFailed, "Patching failed",
         "Update process stopped by Demo.exe itself. Please check C:\\Games\\Demo\\Demo.log"},
        {"no marker", {"12:00:00 Applying"}, "", true, false, RunOutcome::PatchingFailed, "Patching failed",
         "Demo.exe seems to have terminated without finalizing the patching. Please check C:\\Games\\Demo\\Demo.log"},
        {"version not reached", {"12:00:01 Update complete"}, "", false, false, RunOutcome::PatchingFailed,
         "Patching failed",
         "Demo.exe reported success, but Demo Game is still at version 0.9 instead of the one "
         "demo_0.10_0.9_client.pkg leads to"},
        {"version moved, but below the target", {"12:00:01 Update complete"}, "0.09", false, false,
         RunOutcome::PatchingFailed, "Patching failed",
         "Demo.exe reported success, but Demo Game is still at version 0.09 instead of the one "
         "demo_0.10_0.9_client.pkg leads to"},
        {"version beyond the target", {"12:00:01 Update complete"}, "0.12", false, false, RunOutcome::PatchingDone,
         "Patching done", "The patching of Demo Game is done. You can now start playing."},
        {"stopped by the service", {"12:00:00 Applying"}, "", false, true, RunOutcome::PatchingAborted,
         "Patching aborted", "Velmor is terminating as requested by user"},
        {"launcher gone, its last line beyond the lines a read shows",
         [] {
             // The success line comes eleven lines past the limit, so it is not among those shown.
             // The outcome has to be found in all that was read, and a launcher that is already
             // gone must not end the reading early.
             std::vector<std::string> lines(kLauncherLogLinesPerRead + 10, "12:00:00 Applying");
             lines.push_back("12:00:01 Update complete");
             return lines;
         }(),
         "0.10", true, false, RunOutcome::PatchingDone, "Patching done",
         "The patching of Demo Game is done. You can now start playing."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        launcher.logLines = c.lines;
        launcher.versionAfter = c.versionAfter;
        launcher.exited = c.exitsAtOnce;
        // The stop comes from within the wait for the launcher, so it meets one that is already
        // running, and the run ends as aborted and not as failed.
        if (c.stop)
            launcher.onWait = [this] { terminated = true; };
        EXPECT_EQ(Run(), c.outcome);
        EXPECT_EQ(Message(c.caption), c.text);
        if (c.outcome != RunOutcome::PatchingDone)
            EXPECT_EQ(Message("Patching done"), "<none>");
        else
            EXPECT_EQ(Message("Patching failed"), "<none>");
        EXPECT_EQ(launcher.trace.back(), "release");
    }
}

TEST_F(PatchApplicationTest, ALogThatNeverEndsHoldsUpNeitherThePassNorTheStop)
{
    const std::string line = std::string(100, 'x') + " Applying\r\n";
    // The run's steady clock follows the read: a millisecond per 4 KiB, so
    // that one read's time bound takes this much of the log.
    const long long bytesPerMs = 4096;
    const long long oneRead = bytesPerMs * static_cast<long long>(kLauncherLogReadMs);
    // What the readers' buffers take ahead of the position.
    const long long ahead = 64 * 1024 + 4096;
    struct {
        const char* what;
        // When the stop comes: at that wait, or once that much of the log was read.
        int stopAtWait;
        long long stopAfterBytes;
        // A pass waits first and reads afterwards. A stop at the second wait has one read behind
        // it and is followed by the wait after the close request, three in all. A stop within the
        // first read leaves out the second pass's wait, two in all.
        int waits;  // the passes' and the one after the close request
    } cases[] = {
        {"stop between passes", 2, -1, 3},
        {"stop while the log is read", -1, 64 * 1024, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The log is sixteen times what one read's time allows, so it cannot run out before the
        // clock does. The folder is given only its address, so it has to live until Run returns;
        // the next SetUp replaces the folder and the pointer with it.
        EndlessLog endless(line, 16 * oneRead);
        folder.endlessLog = &endless;
        int waits = 0;
        launcher.onWait = [&] {
            if (++waits == c.stopAtWait)
                terminated = true;
        };
        endless.onServe = [&](long long served) {
            steadyMs = static_cast<std::uint64_t>(served / bytesPerMs);
            // In the second case this happens once 65536 bytes are served, at 16 milliseconds of
            // steady time. With the 69632 bytes that the buffers may take ahead, up to 135168
            // bytes are allowed below.
            if (c.stopAfterBytes >= 0 && served >= c.stopAfterBytes)
                terminated = true;
        };
        EXPECT_EQ(Run(), RunOutcome::PatchingAborted);
        EXPECT_EQ(waits, c.waits);
        // One read per pass, cut short by its time or by the stop.
        EXPECT_LE(endless.Served(), (c.stopAfterBytes >= 0 ? c.stopAfterBytes : oneRead) + ahead);
        EXPECT_EQ(Message("Patching aborted"), "Velmor is terminating as requested by user");
    }
}

// The empty versionAfter keeps the game at 0.9, so each run ends as a failed patching. The
// failures are counted in memory, which is why the loop puts back the files and the launcher's
// state by hand: SetUp would replace the memory, and the limit would not be reached.
TEST_F(PatchApplicationTest, APatchThatFailsThreeTimesIsHeldBackAndThePlayerToldOnce)
{
    launcher.versionAfter = "";
    for (int i = 0; i < RepeatedFailures::kLimit; ++i) {
        folder.files.erase(kFinal);
        folder.files.erase(kLog);
        launcher.exited = false;
        EXPECT_EQ(Run(), RunOutcome::PatchingFailed);
    }
    EXPECT_EQ(Message("Start Demo.exe by hand"),
              kStep + " could not be applied to Demo Game 3 times in a row. Velmor will not try it again; please "
                      "start Demo.exe by hand to patch Demo Game.");
    folder.files.erase(kFinal);
    EXPECT_EQ(Run(), RunOutcome::PatchHeldBack);
    EXPECT_EQ(server.RequestsFor(kStep), RepeatedFailures::kLimit);
}

TEST_F(PatchApplicationTest, ReadsThatFollowAtOnceShowNoMoreLinesAPassThanOneReadDid)
{
    const std::string line = std::string(100, 'x') + " Applying\r\n";
    // A line has 111 bytes, and a read of one second takes about 4096000, some 36900 lines. The
    // log of 1073741824 bytes holds over 260 such reads, so this test does not come near its end.
    EndlessLog endless(line, 1LL << 30);
    folder.endlessLog = &endless;
    // A millisecond per 4 KiB read: each read is cut at its second.
    endless.onServe = [this](long long served) { steadyMs = static_cast<std::uint64_t>(served / 4096); };
    int waits = 0;
    // Five reads within one pass's ten seconds, then the stop.
    launcher.onWait = [&] {
        // A stop at the fifth wait leaves four reads that read any lines, which is why four lines
        // about unshown ones are expected below.
        if (++waits == 5)
            terminated = true;
    };
    const LogCursor cursor;
    EXPECT_EQ(Run(), RunOutcome::PatchingAborted);
    int shown = 0;
    int notShownLines = 0;
    for (const LogLine& logged : cursor.Lines()) {
        shown += logged.message.rfind(">", 0) == 0;
        notShownLines += logged.message.find(" more lines of the log were read but are not shown") != std::string::npos;
    }
    EXPECT_EQ(shown, static_cast<int>(kLauncherLogLinesPerRead));
    EXPECT_EQ(notShownLines, 4) << "one per read that read any";
}
