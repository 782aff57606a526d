/*
 * Feeds fixed times to Schedule and compares exact results, without a real clock or a thread.
 * Times are in seconds, intervals in minutes and the resulting waits in milliseconds. Advance
 * moves a due time on by its interval, NextCheck adjusts that time to what the run met, and
 * NextWait collects due times through Consider and turns the earliest into a sleep. The tables mix
 * everyday values with the ends of the number range and with times past 2038, where a narrower
 * type or an unchecked sum would go wrong.
 */
#include "service/core/Schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {
const UnixTime kMax = std::numeric_limits<UnixTime>::max();
const UnixTime kMin = std::numeric_limits<UnixTime>::min();
// As minutes this is 128849018820 seconds, so the multiplication by 60 has to be done in 64 bits.
const std::int32_t kMaxInterval = std::numeric_limits<std::int32_t>::max();
// 2040-01-01 00:00:00 UTC, and the last second that 32 bits hold.
const UnixTime k2040 = 2208988800;
const UnixTime kLast32 = 2147483647;
}

// A time equal to the clock is already due. Read as unsigned, -5 would be a huge time that never
// comes; cut to 32 bits, the clock of 2040 would turn negative and kLast32 would seem to lie
// ahead.
TEST(Schedule, DueWhenTheTimeHasComeComparedAsSigned)
{
    EXPECT_TRUE(Schedule::IsDue(1000, 1000));
    EXPECT_TRUE(Schedule::IsDue(999, 1000));
    EXPECT_FALSE(Schedule::IsDue(1001, 1000));
    EXPECT_TRUE(Schedule::IsDue(-5, 1000));
    EXPECT_TRUE(Schedule::IsDue(kMin, 0));
    EXPECT_FALSE(Schedule::IsDue(kMax, 1700000000));
    EXPECT_FALSE(Schedule::IsDue(k2040 + 1, k2040));
    EXPECT_TRUE(Schedule::IsDue(kLast32, k2040));
}

// Advance is not given the current time, so lateness does not shift the rhythm: 990 with 120
// minutes gives 8190, whatever the clock says. An interval of 0 counts as 60 minutes, and a
// negative one moves the time back.
TEST(Schedule, AdvanceCountsFromTheOldDueTime)
{
    struct Case {
        UnixTime due;
        std::int32_t interval;
        UnixTime expected;
    };
    const std::vector<Case> cases = {
        {1000, 120, 1000 + 7200},
        {990, 120, 990 + 7200},
        {1000, 0, 1000 + 3600},   // 0, or text without digits: an hour
        {1000, 15, 1000 + 900},
        {1000, 10080, 1000 + 604800},
        {1000, -1, 1000 - 60},
        // Past January 2038, exact.
        {kLast32 - 10, 1, kLast32 + 50},
        {k2040, 60, k2040 + 3600},
        {0, kMaxInterval, 60LL * kMaxInterval},
        {kMax - 10, 1, kMax},     // held at the bound, never wrapped
        {kMin + 10, -1, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Schedule::Advance(c.due, c.interval)) << c.due << " + " << c.interval;
}

// The rows fit one order of steps. Download hours that begin earlier pull the advanced time
// forward, a later server wait then pushes it back, and a paused download overrides both with now.
// With hours at +7200, a wait at +10800 and an advanced time of +86400, the result is +10800. A
// hoursBegin of 0 means none; taken as a time it would win against every ordinary one.
TEST(Schedule, TheNextCheckIsTheAdvancedTimeUnlessTheServerOrAPausedDownloadMovesIt)
{
    struct Case {
        const char* what;
        UnixTime advanced;
        UnixTime serverWait;
        bool paused;
        UnixTime hoursBegin;
        UnixTime now;
        UnixTime expected;
    };
    const UnixTime now = 1700000000;
    const std::vector<Case> cases = {
        {"nothing asked", now + 3600, 0, false, 0, now, now + 3600},
        {"a wait before the advanced time", now + 3600, now + 120, false, 0, now, now + 3600},
        {"a wait at the advanced time", now + 3600, now + 3600, false, 0, now, now + 3600},
        {"a wait after the advanced time", now + 3600, now + 86400, false, 0, now, now + 86400},
        {"a paused download, a day's interval", now + 86400, 0, true, 0, now + 1800, now + 1800},
        {"a paused download of an overdue game", now - 600, 0, true, 0, now, now},
        {"a paused download before a wait", now + 3600, now + 86400, true, 0, now, now},
        // The advanced time is held at its bounds; nothing here moves it on.
        {"the advanced time at the top", kMax, now + 86400, false, 0, now, kMax},
        {"the advanced time at the bottom", kMin, now + 60, false, 0, now, now + 60},
        {"a wait at the top", now, kMax, false, 0, now, kMax},
        {"paused at the top", kMax, 0, true, 0, now, now},
        {"beyond 2038", k2040 + 3600, k2040 + 86400, false, 0, k2040, k2040 + 86400},
        // A patch waiting for the download hours is checked as they begin.
        {"hours before the advanced time", now + 86400, 0, false, now + 7200, now, now + 7200},
        {"hours after the advanced time", now + 3600, 0, false, now + 7200, now, now + 3600},
        {"hours before a wait", now + 86400, now + 10800, false, now + 7200, now, now + 10800},
        {"hours and a paused download", now + 86400, 0, true, now + 7200, now, now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Schedule::NextCheck(c.advanced, c.serverWait, c.paused, c.hoursBegin, c.now));
    }
}

// The distance to the earliest due time is held between 10 and 43200 seconds. The bounds must
// apply before the arithmetic can overflow: neither kMin minus now nor the distance to kMax in
// milliseconds fits into 64 bits.
TEST(Schedule, NextWaitIsTheEarliestDueTimeWithinTenSecondsAndTwelveHours)
{
    struct Case {
        const char* what;
        std::vector<UnixTime> dues;
        std::int32_t expectedMs;
    };
    const UnixTime now = 1700000000;
    const std::vector<Case> cases = {
        {"no game", {}, 43200000},
        {"due in 3 s", {now + 3}, 10000},
        {"overdue", {now - 500}, 10000},
        {"7130 s", {now + 7130}, 7130000},
        {"earliest of several", {now + 9000, now + 600, now + 7200}, 600000},
        {"all beyond 12 h", {now + 50000, now + 43201}, 43200000},
        {"exactly 12 h", {now + 43200}, 43200000},
        {"exactly 10 s", {now + 10}, 10000},
        {"far past", {kMin}, 10000},
        {"far future", {kMax}, 43200000},
    };
    for (const Case& c : cases) {
        // A new object for each row, because an earlier due time would stay the minimum. With no
        // due times the loop does nothing, and the upper bound of twelve hours remains.
        Schedule::NextWait next{ScheduleSettings()};
        for (UnixTime due : c.dues)
            next.Consider(due, now);
        EXPECT_EQ(c.expectedMs, next.Milliseconds()) << c.what;
    }
    // A clock in 2040 against due times around it.
    const std::vector<std::pair<UnixTime, std::int32_t>> in2040 = {
        {k2040 + 3600, 3600000}, {k2040 - 5, 10000}, {kLast32, 10000}, {kMin, 10000}, {kMax, 43200000}};
    for (const auto& due : in2040) {
        Schedule::NextWait next{ScheduleSettings()};
        next.Consider(due.first, k2040);
        EXPECT_EQ(due.second, next.Milliseconds()) << due.first;
    }
}

// The 10 seconds of lateness and the 60 seconds of the run both come off the interval: 7200 - 10 -
// 60 leaves 7130 seconds to sleep.
TEST(Schedule, TheRunScenarioOfAnOverdueGame)
{
    // Due 10 s ago with an interval of 120 minutes; the run takes 60 s.
    const UnixTime start = 1700000000;
    const UnixTime advanced = Schedule::Advance(start - 10, 120);
    EXPECT_EQ(start - 10 + 7200, advanced);
    Schedule::NextWait next{ScheduleSettings()};
    next.Consider(advanced, start + 60);
    EXPECT_EQ(7130000, next.Milliseconds());
}

TEST(Schedule, TheLowerBoundIsASetting)
{
    ScheduleSettings settings;
    // The due time passed 100 seconds ago, so a bound of 0 gives no wait at all, where the default
    // settings would give 10000 ms. The wait still does not become negative.
    settings.minWaitSeconds = 0;
    Schedule::NextWait next(settings);
    next.Consider(100, 200);
    EXPECT_EQ(0, next.Milliseconds());
}
