#include "service/core/DownloadProgress.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int64_t kMiB = 1024 * 1024;
}

TEST(DownloadProgress, ReportsAtMostEveryTwoSecondsWhateverThePiecesDo)
{
    // A resume: the bytes held before count for the size, not for the rate.
    DownloadProgress progress(5 * kMiB, 20 * kMiB, 100000);
    EXPECT_TRUE(progress.Advance(5 * kMiB, 100000)) << "the first report comes at once";
    EXPECT_EQ(progress.Rate(), -1);
    EXPECT_EQ(progress.SecondsLeft(), -1);
    int reports = 0;
    // A piece every 10 ms, 10 KiB each: 1000 KiB/s for 10 s.
    for (std::uint64_t ms = 10; ms <= 10000; ms += 10)
        reports += progress.Advance(5 * kMiB + static_cast<std::int64_t>(ms) * 1024, 100000 + ms) ? 1 : 0;
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(progress.Held(), 5 * kMiB + 10000 * 1024);
    EXPECT_EQ(progress.Rate(), 1024000);
    // 20 MiB - 5 MiB - 10,240,000 bytes at 1,024,000 bytes/s, rounded up.
    EXPECT_EQ(progress.SecondsLeft(), 6);
}

TEST(DownloadProgress, TheRateFollowsTheRecentPastAndAStallLeavesNoTimeLeft)
{
    struct Step {
        std::uint64_t untilMs;
        std::int64_t bytesPerSecond;
        std::int64_t rate;  // expected at the end of the step
    };
    const Step steps[] = {
        {30000, 1000000, 1000000},
        // Ten seconds of a faster line later, the old pace has left the window.
        {41000, 3000000, 3000000},
        {60000, 0, 0},
    };
    DownloadProgress progress(0, 1000000000, 0);
    std::uint64_t ms = 0;
    std::int64_t held = 0;
    for (const Step& step : steps) {
        for (; ms < step.untilMs; ms += 100) {
            held += step.bytesPerSecond / 10;
            progress.Advance(held, ms + 100);
        }
        EXPECT_NEAR(static_cast<double>(progress.Rate()), static_cast<double>(step.rate), step.rate * 0.02 + 1)
            << "at " << ms << " ms";
    }
    EXPECT_EQ(progress.SecondsLeft(), -1);
}
