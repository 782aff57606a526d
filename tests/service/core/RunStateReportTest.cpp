/*
 * Plays whole update runs of the demo game against the fakes and checks what each leaves in
 * Velmor.state, read back as plain text. A test changes the fixture's clock, server, folder,
 * launcher or memory, calls Run(), and then searches the file for fragments of attributes. A
 * fragment that spans several attributes also fixes their order and spacing. The file lives in the
 * fixture's temporary directory, so a second Run() in the same test meets what the first one left
 * there.
 */
#include "service/core/RunStateReport.h"

#include "service/core/RepeatedFailures.h"
#include "service/core/SpaceReserve.h"
#include "tests/service/core/RunFixture.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace DemoGame;

// The run's state report, through whole runs: what the state file holds as
// the run ends and while the patch downloads.
class RunStateReportTest : public RunFixture {};

// The first run shows that a writable file is reported as an empty path. It also installs the
// patch, which is why the second run ends with NoNewPatch.
TEST_F(RunStateReportTest, AStateFileThatCannotBeWrittenIsReportedWithTheRunsEnd)
{
    Run();
    EXPECT_EQ(runEnd.game, game.name);
    EXPECT_EQ(runEnd.outcome, RunOutcome::PatchingDone);
    EXPECT_EQ(runEnd.unwritableState, "");
    // A folder in the file's place refuses the replace.
    std::remove(state.file("Velmor.state").c_str());
    // create_directory returns true only when it made the folder itself, so this also proves that
    // the name was free after the removal.
    ASSERT_TRUE(std::filesystem::create_directory(state.file("Velmor.state")));
    EXPECT_EQ(Run(), RunOutcome::NoNewPatch);
    // The report carries the full path, and the failed write leaves the run's own outcome as it
    // was.
    EXPECT_EQ(runEnd.unwritableState, state.file("Velmor.state"));
    EXPECT_EQ(runEnd.outcome, RunOutcome::NoNewPatch);
}

TEST_F(RunStateReportTest, TheStateFileHoldsTimesBeyond2038)
{
    // Both times lie above 2147483647, the most a signed 32-bit number holds. Cut to 32 bits,
    // 2208988805 would be written as -2085978491. The due time is one hour into 2040, 3595 seconds
    // after this clock.
    clock = 2208988805;  // 2040
    due = 2208992400;
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    const std::string written = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(written.find("last_check=\"2208988805\""), std::string::npos) << written;
    EXPECT_NE(written.find("next_check=\"2208992400\""), std::string::npos) << written;
}

TEST_F(RunStateReportTest, TheStateFileFollowsTheDownloadAtMostEveryTwoSeconds)
{
    // A piece a second: the state is written as the head comes and again
    // two seconds later, not at every piece.
    server.pieceSize = 1000;
    std::vector<std::string> seen;
    // The samples are taken at 0, 1000 and 2000 ms of the steady clock, one for each 1000-byte
    // piece of the 3000-byte patch. The lambda refers to the local vector, so no run may outlast
    // this test.
    server.onPiece = [this, &seen] {
        seen.push_back(ReadWholeFile(state.file("Velmor.state")));
        steadyMs += 1000;
    };
    EXPECT_EQ(Run(), RunOutcome::PatchingDone);
    ASSERT_EQ(seen.size(), 3u);
    // Written before any piece counted: nothing held, and -1 for a rate and a remaining time that
    // cannot be worked out yet. The next check is still the fixture's due time.
    const std::string started = "outcome=\"Downloading\" patch=\"" + kStep + "\" next_check=\"1700000000\" "
                                "held=\"0\" size=\"3000\" rate=\"-1\" time_left=\"-1\"";
    EXPECT_NE(seen[0].find(started), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1], seen[0]);
    // 3000 bytes in 2000 ms make 1500 a second, and with nothing left to fetch the remaining time
    // is 0.
    EXPECT_NE(seen[2].find("held=\"3000\" size=\"3000\" rate=\"1500\" time_left=\"0\""), std::string::npos)
        << seen[2];
    // The run's end replaces the progress with the outcome.
    const std::string ended = ReadWholeFile(state.file("Velmor.state"));
    EXPECT_NE(ended.find("outcome=\"Patching done\""), std::string::npos) << ended;
    EXPECT_EQ(ended.find("held="), std::string::npos) << ended;
}

TEST_F(RunStateReportTest, AGameThatWaitsTellsWhyInTheStateFile)
{
    // Each row changes only what makes its run stop short. The row without space leaves exactly
    // the reserve free, so not even one byte of the patch fits.
    struct {
        const char* what;
        std::function<void(RunFixture&)> arrange;
        RunOutcome outcome;
        const char* written;  // the outcome as the state file holds it
        const char* detail;
    } cases[] = {
        {"the game runs", [](RunFixture& t) { t.launcher.running = {"DemoGame.exe"}; }, RunOutcome::PatchWaiting,
         "Patch waiting", "DemoGame.exe was running: the launcher applies the patch when you start the game"},
        {"downloaded before", [](RunFixture& t) { t.folder.files[kFinal] = "there"; }, RunOutcome::PatchWaiting,
         "Patch waiting", "Downloaded in an earlier check: the launcher applies it when you start the game"},
        {"nobody to start the launcher as",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.player.state = LaunchWay::Player::State::NobodyLoggedOn;
         },
         RunOutcome::PatchWaiting, "Patch waiting", "It waits for a player to log on at the console"},
        {"the player may not write Updates",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.playerMayNotWrite = {kUpdates};
         },
         RunOutcome::LauncherNotTrusted, "Launcher not trusted",
         "DESK\\player may not write C:\\Games\\Demo\\Updates: the launcher cannot patch the game as that player"},
        {"the launcher asks for elevation",
         [](RunFixture& t) {
             t.launcher.rights[kGame] = kUsersWrite;
             t.launcher.startError = GameLauncher::kElevationRequired;
         },
         RunOutcome::PatchWaiting, "Patch waiting",
         "Demo.exe asks for an administrator's rights: start it yourself to patch the game"},
        {"no space", [](RunFixture& t) { t.folder.freeBytes = kSpaceReserve; }, RunOutcome::NotEnoughSpace,
         "Not enough space", "Not enough free space for the patch: it needs 3000 bytes"},
        {"held back",
         [](RunFixture& t) {
             // The failures go straight into the memory that the run consults. The expected text
             // says 3 times, so it must change together with kLimit.
             for (int i = 0; i < RepeatedFailures::kLimit; ++i)
                 t.memory.repeatedFailures.Record("Demo Game", kStep, false);
         },
         RunOutcome::PatchHeldBack, "Patch held back",
         "It failed 3 times in a row: start the game's launcher yourself to patch it"},
        {"launcher's log leads out", [](RunFixture& t) { t.folder.leadingOut.insert(kLog); },
         RunOutcome::LauncherLogUnusable, "Launcher log not usable",
         "C:\\Games\\Demo\\Demo.log leads out of C:\\Games\\Demo"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh start, one row's running game, rights or recorded failures would decide
        // the outcome of the next.
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(Run(), c.outcome);
        const std::string written = ReadWholeFile(state.file("Velmor.state"));
        EXPECT_NE(written.find(std::string("outcome=\"") + c.written + "\""), std::string::npos) << written;
        // The closing quote is left out on purpose of the search: the detail need only begin with
        // the expected text, while the outcome above must match whole.
        EXPECT_NE(written.find(std::string("detail=\"") + c.detail), std::string::npos) << written;
    }
}
