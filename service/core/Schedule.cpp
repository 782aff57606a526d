#include "service/core/Schedule.h"

#include <ctime>
#include <limits>

namespace {

std::int32_t Clamp32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}

UnixTime CurrentUnixTime()
{
    return Clamp32(static_cast<std::int64_t>(std::time(nullptr)));
}

UnixTime Schedule::Advance(UnixTime due, std::int32_t intervalMinutes)
{
    const std::int64_t minutes = intervalMinutes == 0 ? kDefaultIntervalMinutes : intervalMinutes;
    return Clamp32(static_cast<std::int64_t>(due) + minutes * 60);
}

Schedule::NextWait::NextWait(const ScheduleSettings& settings)
    : seconds_(settings.maxWaitSeconds), minSeconds_(settings.minWaitSeconds)
{
}

void Schedule::NextWait::Consider(UnixTime due, UnixTime now)
{
    const std::int64_t untilDue = static_cast<std::int64_t>(due) - now;
    if (untilDue < seconds_)
        seconds_ = untilDue;
}

std::int32_t Schedule::NextWait::Milliseconds() const
{
    const std::int64_t seconds = seconds_ < minSeconds_ ? minSeconds_ : seconds_;
    return Clamp32(seconds * 1000);
}
