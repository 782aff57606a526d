#include "service/core/KeptMessageRelay.h"
#include "service/core/KeptMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

TEST(KeptMessages, OnlyTheNewestOfEachGameIsKeptInTheOrderTheGamesCame)
{
    KeptMessages kept;
    kept.Keep("A", "Downloading new patch", "a.pkg");
    kept.Keep("B", "Download failed", "b.pkg");
    kept.Keep("A", "Patching done", "The patching of A is done.");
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
        for (int i = 0; i < 2000 && kept.Empty() == false; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Patching done: A is done"});
}
