// The memory of update runs that outlives each run: patches held back after
// failing again and again, and the state file of every game's last run.
#include "service/core/GameStateBook.h"
#include "service/core/RepeatedFailures.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "service/core/VersionRules.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace {

const char kPatch[] = "game_0.2_0.1_client.zip";
const char kOtherPatch[] = "game_0.3_0.1_client.zip";

// Fails the game's patch n times, each one after asking as a run does;
// returns how many of them told the player.
int FailTimes(RepeatedFailures& failures, const std::string& game, const std::string& patch, int n)
{
    int told = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(failures.MayApply(game, patch)) << "failure " << i + 1;
        told += failures.Record(game, patch, false) ? 1 : 0;
    }
    return told;
}

}  // namespace

TEST(RepeatedFailures, ThirdFailureInARowHoldsThePatchBackAndTellsOnce)
{
    RepeatedFailures failures;
    EXPECT_EQ(FailTimes(failures, "Game", kPatch, RepeatedFailures::kLimit - 1), 0);
    EXPECT_TRUE(failures.MayApply("Game", kPatch));
    EXPECT_TRUE(failures.Record("Game", kPatch, false));
    EXPECT_FALSE(failures.MayApply("Game", kPatch));
    EXPECT_FALSE(failures.MayApply("Game", kPatch));
    // A caller that handed it over anyway neither wraps the count nor tells again.
    EXPECT_FALSE(failures.Record("Game", kPatch, false));
    EXPECT_FALSE(failures.MayApply("Game", kPatch));
}

TEST(RepeatedFailures, SuccessNewPatchAndOtherGamesClearOrKeepTheirOwnCount)
{
    struct Case {
        const char* what;
        // Between two failures and the third: what happens.
        void (*between)(RepeatedFailures&);
        bool heldAfterThreeMore;  // whether kPatch is held after the next failure
    } cases[] = {
        {"a success clears the count",
         [](RepeatedFailures& f) { EXPECT_FALSE(f.Record("Game", kPatch, true)); }, false},
        {"a different patch offered clears the count",
         [](RepeatedFailures& f) { EXPECT_TRUE(f.MayApply("Game", kOtherPatch)); }, false},
        {"a different patch failing starts its own count",
         [](RepeatedFailures& f) { EXPECT_FALSE(f.Record("Game", kOtherPatch, false)); }, false},
        {"another game's failures do not count",
         [](RepeatedFailures& f) { FailTimes(f, "Other", kPatch, RepeatedFailures::kLimit); }, true},
        {"asking again about the same patch keeps the count",
         [](RepeatedFailures& f) { EXPECT_TRUE(f.MayApply("Game", kPatch)); }, true},
    };
    for (const Case& c : cases) {
        RepeatedFailures failures;
        FailTimes(failures, "Game", kPatch, RepeatedFailures::kLimit - 1);
        c.between(failures);
        failures.Record("Game", kPatch, false);
        EXPECT_EQ(!failures.MayApply("Game", kPatch), c.heldAfterThreeMore) << c.what;
    }
    // The other game's patch is held back on its own.
    RepeatedFailures failures;
    FailTimes(failures, "Other", kPatch, RepeatedFailures::kLimit);
    EXPECT_FALSE(failures.MayApply("Other", kPatch));
    EXPECT_TRUE(failures.MayApply("Game", kPatch));
}

TEST(RepeatedFailures, APatchIsCountedByItsVersionsHoweverTheFeedSpellsThem)
{
    // The same step, spelled anew by a feed at every check.
    const char* spellings[] = {"game_0.10_0.9_client.zip", "game_0.010_0.09_client.zip",
                               "other_0.0010_0.9_client.rar"};
    const auto failedInTurns = [&spellings] {
        RepeatedFailures failures;
        int told = 0;
        for (int i = 0; i < RepeatedFailures::kLimit; ++i) {
            const char* patch = spellings[i % 3];
            EXPECT_TRUE(failures.MayApply("Game", patch)) << patch;
            told += failures.Record("Game", patch, false) ? 1 : 0;
        }
        EXPECT_EQ(told, 1);
        return failures;
    };
    RepeatedFailures failures = failedInTurns();
    for (const char* patch : spellings)
        EXPECT_FALSE(failures.MayApply("Game", patch)) << patch;
    // Another target or another base is another patch.
    for (const char* other : {"game_0.11_0.9_client.zip", "game_0.10_0.8_client.zip", "game_0.10_client.zip"})
        EXPECT_TRUE(failedInTurns().MayApply("Game", other)) << other;
}

TEST(ReachedPatchTarget, TheVersionThePatchNameLeadsTo)
{
    struct Case {
        const char* patch;
        const char* installed;
        bool reached;
    } cases[] = {
        {"game_0.2_0.1_client.zip", "0.2", true},
        {"game_0.2_0.1_client.zip", "0.1", false},
        // A launcher that applied more than this patch, or updated itself further.
        {"game_0.2_0.1_client.zip", "0.3", true},
        {"game_0.2_0.1_client.zip", "1.0", true},
        {"game_0.10_client.zip", "0.10", true},
        {"game_0.10_client.zip", "0.010", true},
        {"game_0.10_client.zip", "0.1", false},
        {"game_0.10_client.zip", "0.09", false},
        {"game_0.2_0.1_client.zip", "", false},
        // A name without a target cannot be checked.
        {"anything.zip", "0.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachedPatchTarget(c.patch, c.installed), c.reached) << c.patch << " at " << c.installed;
}

namespace {

GameState State(const std::string& name, const std::string& version, UnixTime lastCheck, const std::string& outcome,
                const std::string& patch, UnixTime nextCheck)
{
    GameState state;
    state.name = name;
    state.installedVersion = version;
    state.lastCheck = lastCheck;
    state.outcome = outcome;
    state.patch = patch;
    state.nextCheck = nextCheck;
    return state;
}

}

TEST(GameStateBook, StateFileHoldsTheLastRunOfEveryGame)
{
    TempDir dir;
    const std::string file = dir.file("Velmor.state");
    GameStateBook book;
    book.Record(State("Alpha", "0.1", 1000, "Patching failed", kPatch, 4600));
    book.Record(State("Beta", "2.0", 1100, "No new patch", "", 4700));
    book.Record(State("Alpha", "0.2", 2000, "Patching done", kPatch, 5600));
    ASSERT_TRUE(book.Save(file));

    XmlElement document;
    document.load(file);
    XmlElement* root = document.getChild("velmor_state");
    ASSERT_EQ(root->childCount(), 2u);
    XmlElement* alpha = root->childAt(0);
    EXPECT_EQ(std::string(alpha->getChild("name")->getValue()), "Alpha");
    EXPECT_EQ(std::string(alpha->getChild("version")->getValue()), "0.2");
    EXPECT_EQ(std::string(alpha->getChild("last_check")->getValue()), "2000");
    EXPECT_EQ(std::string(alpha->getChild("outcome")->getValue()), "Patching done");
    EXPECT_EQ(std::string(alpha->getChild("patch")->getValue()), kPatch);
    EXPECT_EQ(std::string(alpha->getChild("next_check")->getValue()), "5600");
    EXPECT_EQ(std::string(root->childAt(1)->getChild("name")->getValue()), "Beta");
    EXPECT_EQ(std::string(root->childAt(1)->getChild("patch")->getValue()), "");
    // Written whole: no temporary file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(GameStateBook, TextThatWouldBreakTheFileIsMasked)
{
    GameStateBook book;
    book.Record(State("A\" b=\"<x>&\r\n", "1.0", 1, "done", "p", 2));
    XmlElement document;
    document.parse(book.Text());
    XmlElement* game = document.getChild("velmor_state")->childAt(0);
    EXPECT_EQ(std::string(game->getChild("name")->getValue()), "A? b=??x????");
    EXPECT_EQ(std::string(game->getChild("version")->getValue()), "1.0");
}

TEST(GameStateBook, LongValuesAreCutSoThatTheFullestFileStaysReadable)
{
    // A version a player wrote into the launcher's configuration, 300 KiB
    // long, beside the most games with the longest values.
    const std::string huge(300 * 1024, '9');
    GameStateBook book;
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < GameStateBook::kMaxGames; ++i)
        book.Record({std::to_string(i) + huge, huge, 2000000000, huge, huge, 2000000000, huge, most, most, most, most});
    const std::string text = book.Text();
    // What the configurator reads at most.
    EXPECT_LE(text.size(), 256u * 1024u);
    XmlElement document;
    document.parse(text);
    XmlElement* game = document.getChild("velmor_state")->childAt(0);
    EXPECT_EQ(std::string(game->getChild("version")->getValue()), std::string(128, '9') + "...");
}

TEST(GameStateBook, AFailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string file = dir.file("Velmor.state");
    GameStateBook book;
    book.Record(State("Alpha", "0.1", 1, "No new patch", "", 2));
    ASSERT_TRUE(book.Save(file));
    const std::string before = ReadWholeFile(file);
    book.Record(State("Alpha", "0.2", 3, "Patching done", kPatch, 4));
    // The temporary file cannot be made: a folder of its name is in the way.
    ASSERT_TRUE(std::filesystem::create_directory(file + ".tmp"));
    EXPECT_FALSE(book.Save(file));
    EXPECT_EQ(ReadWholeFile(file), before);
}

TEST(GameStateBook, BoundedNumberOfGames)
{
    GameStateBook book;
    for (std::size_t i = 0; i <= GameStateBook::kMaxGames; ++i)
        book.Record(State("game" + std::to_string(i), "1", 0, "", "", 0));
    ASSERT_EQ(book.States().size(), GameStateBook::kMaxGames);
    EXPECT_EQ(book.States().front().name, "game1");
    EXPECT_EQ(book.States().back().name, "game" + std::to_string(GameStateBook::kMaxGames));
}
