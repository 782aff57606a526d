/*
 * Checks how messages for the player are held back while a game is played and shown afterwards.
 * RunMessages either shows a message through its callback or puts it in a KeptMessages store, and
 * KeptMessageRelay empties such a store through its own callback once the playing check turns
 * false. Lambdas stand for the checks and the message box, so a vector records what was shown. The
 * relay works while the test thread sleeps, so its test shares that vector under a mutex and the
 * playing flag as an atomic.
 */
#include "service/core/KeptMessageRelay.h"
#include "service/core/KeptMessages.h"
#include "service/core/RunMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(KeptMessages, OnlyTheNewestOfEachGameIsKeptInTheOrderTheGamesCame)
{
    KeptMessages kept;
    kept.Keep("A", "Downloading new patch", "a.pkg");
    kept.Keep("B", "Download failed", "b.pkg");
    kept.Keep("A", "Patching done", "The patching of A is done.");
    // The copy holds messages of its own: Take empties kept and leaves the copy full.
    KeptMessages copy(kept);
    const std::vector<KeptMessages::Message> taken = kept.Take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].game + " " + taken[0].caption, "A Patching done");
    EXPECT_EQ(taken[1].game + " " + taken[1].caption, "B Download failed");
    EXPECT_TRUE(kept.Empty());
    EXPECT_FALSE(copy.Empty());
}

TEST(KeptMessageRelay, ShowsTheKeptMessagesOnceNobodyPlaysAndNotBefore)
{
    KeptMessages kept;
    std::atomic<bool> playing{true};
    std::mutex lock;
    std::vector<std::string> shown;
    {
        KeptMessageRelay relay(
            kept, [&] { return playing.load(); },
            [&](const std::string& caption, const std::string& text) {
                const std::lock_guard<std::mutex> guard(lock);
                shown.push_back(caption + ": " + text);
            },
            1);
        kept.Keep("A", "Patching done", "A is done");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            const std::lock_guard<std::mutex> guard(lock);
            EXPECT_TRUE(shown.empty()) << "not over the game";
        }
        playing = false;
        // The loop gives up after 2000 turns, so a relay that never empties the store cannot keep
        // it going forever.
        for (int i = 0; i < 2000 && kept.Empty() == false; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The store may be empty a moment before the callback has added its text, and a wrong
        // second showing would need time to turn up too.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Read without the lock: the relay is destroyed by here and must not call back any more.
    EXPECT_EQ(shown, std::vector<std::string>{"Patching done: A is done"});
}

TEST(RunMessages, KeptWhileAGameIsPlayedButNotForTheLauncherTheRunFollowsAndAShownOneDropsTheKept)
{
    KeptMessages kept;
    std::set<std::string> running;
    std::vector<std::string> shown;
    RunMessages messages(
        "Demo Game", kept,
        [&running](const std::string& except) {
            for (const std::string& program : running)
                if (program != except)
                    return true;
            return false;
        },
        [&shown](const std::string& caption, const std::string&) { shown.push_back(caption); });

    running = {"Other.exe"};
    messages.Tell("Downloading new patch", "a.pkg");
    messages.Tell("Restart Demo Game", "I can't patch while Other.exe is running.");
    EXPECT_TRUE(shown.empty()) << "no box over a game";

    // The run's own launcher is no player's.
    running = {"Demo.exe"};
    messages.Following("Demo.exe");
    messages.Tell("Patching", "Starting to patch Demo Game");
    EXPECT_TRUE(kept.Empty()) << "the message shown made the kept one stale";
    messages.Following("");
    messages.Tell("Patching done", "done, while a launcher of that name still runs");
    EXPECT_EQ(shown, std::vector<std::string>{"Patching"});
    // A launcher of that name that the run does not follow is a player's.
    const std::vector<KeptMessages::Message> left = kept.Take();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].caption, "Patching done");

    // A process list that cannot be read tells the player as ever.
    RunMessages failing(
        "Demo Game", kept, [](const std::string&) -> bool { throw std::runtime_error("no snapshot"); },
        [&shown](const std::string& caption, const std::string&) { shown.push_back(caption); });
    // The check throws inside Tell, which must not let that out. Take has emptied the store above,
    // so a message kept by mistake would be noticed.
    failing.Tell("Download failed", "x");
    EXPECT_EQ(shown.back(), "Download failed");
    EXPECT_TRUE(kept.Empty());
}
