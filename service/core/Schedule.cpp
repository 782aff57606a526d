/*
 * Works out when a game is next due and how long to sleep until then. Due times may be any 64-bit
 * value, so adding to them and subtracting from them both go through one saturating subtraction.
 * NextWait starts at the longest sleep, Consider can only shorten it, and Milliseconds applies the
 * lower bound last.
 */
#include "service/core/Schedule.h"

#include <ctime>
#include <limits>

// A narrower clock would stop in 2038 and make every game due at each cycle.
static_assert(sizeof(std::time_t) >= sizeof(UnixTime), "the system clock must give 64-bit seconds");

namespace {

std::int32_t Clamp32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// a - b, held at the bounds of the type: due times come from text and may
// lie anywhere.
std::int64_t SaturatingDifference(std::int64_t a, std::int64_t b)
{
    // The bound and b have opposite signs, so this sum cannot overflow, while a - b itself could.
    if (b < 0 && a > std::numeric_limits<std::int64_t>::max() + b)
        return std::numeric_limits<std::int64_t>::max();
    if (b > 0 && a < std::numeric_limits<std::int64_t>::min() + b)
        return std::numeric_limits<std::int64_t>::min();
    return a - b;
}

}

UnixTime CurrentUnixTime()
{
    return static_cast<UnixTime>(std::time(nullptr));
}

UnixTime Schedule::Advance(UnixTime due, std::int32_t intervalMinutes)
{
    const std::int64_t minutes = intervalMinutes == 0 ? kDefaultIntervalMinutes : intervalMinutes;
    // Subtracting the negated seconds adds them: due 1000 with interval 0 gives 1000 + 60 * 60 =
    // 4600.
    return SaturatingDifference(due, -minutes * 60);
}

UnixTime Schedule::NextCheck(UnixTime advanced, UnixTime serverWait, bool downloadPaused, UnixTime hoursBegin,
                             UnixTime now)
{
    if (downloadPaused)
        return now;
    const UnixTime next = hoursBegin > 0 && hoursBegin < advanced ? hoursBegin : advanced;
    // The server's wait can only postpone: advanced 5000, hoursBegin 4000 and serverWait 4500 give
    // 4500.
    return serverWait > next ? serverWait : next;
}

Schedule::NextWait::NextWait(const ScheduleSettings& settings)
    : seconds_(settings.maxWaitSeconds), minSeconds_(settings.minWaitSeconds)
{
}

void Schedule::NextWait::Consider(UnixTime due, UnixTime now)
{
    const std::int64_t untilDue = SaturatingDifference(due, now);
    if (untilDue < seconds_)
        seconds_ = untilDue;
}

std::int32_t Schedule::NextWait::Milliseconds() const
{
    // An overdue game leaves a negative count; a minimum of 10 turns it into 10000 ms.
    const std::int64_t seconds = seconds_ < minSeconds_ ? minSeconds_ : seconds_;
    return Clamp32(seconds * 1000);
}
