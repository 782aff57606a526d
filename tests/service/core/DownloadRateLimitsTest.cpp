/*
 * Checks how the two configured limits, one that holds at all times and one for while a game runs,
 * become a rate in bytes per second, how often the question whether a game runs is asked, and what
 * is read from the configuration files. The limiter gets that question and the clock as callbacks,
 * so the tests steer both from local variables. Limits are in KiB/s and 0 means no limit.
 */
#include "service/core/DownloadRateLimits.h"

#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

#include <vector>

namespace {

DownloadLimits Limits(long long always, long long playing)
{
    DownloadLimits limits;
    limits.alwaysKiB = always;
    limits.playingKiB = playing;
    return limits;
}

}  // namespace

TEST(DownloadRateLimits, ThePlayingLimitHoldsOnlyWhileAGameRuns)
{
    struct Case {
        long long always;   // KiB/s
        long long playing;  // KiB/s
        bool running;
        long long bytesPerSecond;
    } const cases[] = {
        {0, 1024, false, 0},
        {0, 1024, true, 1024 * 1024},
        {300, 1024, false, 300 * 1024},
        // The lower of the two holds while playing.
        {300, 1024, true, 300 * 1024},
        {2048, 256, true, 256 * 1024},
        // 0 while playing lifts nothing that holds always.
        {2048, 0, true, 2048 * 1024},
        {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.always) + " / " + std::to_string(c.playing) +
                     (c.running ? ", playing" : ", not playing"));
        // The clock stands at 0, so this also shows that the very first call asks whether a game
        // runs and does not wait for an interval to pass.
        DownloadRateLimits limits(Limits(c.always, c.playing), [&] { return c.running; }, [] { return 0ULL; });
        EXPECT_EQ(limits.BytesPerSecond(), c.bytesPerSecond);
    }
}

TEST(DownloadRateLimits, WhetherAGameRunsIsAskedEveryFewSeconds)
{
    unsigned long long now = 1000;
    bool running = false;
    int asked = 0;
    DownloadRateLimits limits(Limits(0, 512), [&] { ++asked; return running; }, [&] { return now; });
    // The game starts at 3 s; the limit follows at the next check, at 6 s,
    // and lifts at the first check after the game ended at 12 s.
    std::vector<long long> seen;
    // Times are in ms and an answer is kept for 5 s: the question comes at 1, 6, 11 and 16 s. The
    // yes from 11 s holds through 15 s, although the game ended at 12 s.
    for (now = 1000; now <= 17000; now += 1000) {
        running = now >= 3000 && now < 12000;
        seen.push_back(limits.BytesPerSecond() / 1024);
    }
    const std::vector<long long> expected = {0,   0,   0,   0,   0,   512, 512, 512, 512,
                                             512, 512, 512, 512, 512, 512, 0,   0};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(asked, 4);
    // Without a limit for playing nobody looks.
    asked = 0;
    DownloadRateLimits always(Limits(100, 0), [&] { ++asked; return true; }, [&] { return now; });
    EXPECT_EQ(always.BytesPerSecond(), 100 * 1024);
    EXPECT_EQ(asked, 0);
}

TEST(DownloadRateLimits, ReadsTheLimitsAndTheProgramsOfTheConfiguredGames)
{
    struct Case {
        const char* what;
        const char* configuration;  // Velmor.cfg; empty: none
        long long always;
        long long playing;
        // For each configured game that has a definition, the exe as written, then the launcher
        // name with .exe added. Unknown has no definition and adds nothing.
        std::vector<std::string> programs;
    } const cases[] = {
        {"no file", "", 0, 1024, {}},
        {"broken file", "<velmor><download_limit>5", 0, 1024, {}},
        {"limits and games",
         "<velmor><velmorurl>u</velmorurl><download_limit>300</download_limit>"
         "<download_limit_playing>40</download_limit_playing><games>"
         "<game name=\"Alpha\"/><game name=\"Unknown\"/><game name=\"Beta\"/></games></velmor>",
         300, 40, {"alpha.exe", "AlphaLauncher.exe", "beta.exe", "BetaLauncher.exe"}},
        {"limits without games", "<velmor><download_limit>7</download_limit></velmor>", 7, 1024, {}},
    };
    // Without a readable file the defaults hold, 0 and 1024 KiB/s. The broken file ends inside its
    // limit element, and the 5 in it is not used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteWholeFile(dir.file("Velmorcfg.cfg"),
                       "<velmorcfg><games><game name=\"Alpha\" launcher=\"AlphaLauncher\" exe=\"alpha.exe\"/>"
                       "<game name=\"Beta\" launcher=\"BetaLauncher\" exe=\"beta.exe\"/></games></velmorcfg>");
        if (*c.configuration)
            WriteWholeFile(dir.file("Velmor.cfg"), c.configuration);
        const DownloadRateLimits::Configured read = DownloadRateLimits::Read(dir.path());
        EXPECT_EQ(read.limits.alwaysKiB, c.always);
        EXPECT_EQ(read.limits.playingKiB, c.playing);
        EXPECT_EQ(read.programs, c.programs);
    }
}
