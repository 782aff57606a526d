#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Seconds since 1970-01-01 00:00:00 UTC, as a game entry's `time` holds them:
// 64 bits, since 32 run out in January 2038.
using UnixTime = std::int64_t;
using UnixClock = std::function<UnixTime()>;

UnixTime CurrentUnixTime();

// The timing knobs of a check cycle. The defaults are the service's; tests
// shorten them so that cycles follow each other in milliseconds.
struct ScheduleSettings {
    UnixClock now = CurrentUnixTime;
    // Bounds of the sleep after a pass of the download manager.
    std::int32_t minWaitSeconds = 10;
    std::int32_t maxWaitSeconds = 43200;
    // Sleep after a cycle without valid games or without a manager.
    std::uint32_t noGamesWaitMs = 3600000;
    // The time before which a game's server asked not to be asked again (0
    // when it asked nothing): after the game's run, and before a pass the
    // player asked for pulls its check forward.
    std::function<UnixTime(const std::string& game)> serverWait = [](const std::string&) { return UnixTime(0); };
    // After a game's run: when the download hours begin, if its download or
    // launcher waits for them (0 when it does not). Called once per run.
    std::function<UnixTime(const std::string& game)> hoursBegin = [](const std::string&) { return UnixTime(0); };
    // As a pass starts: whether the player asked for it.
    std::function<void(bool playerAsked)> passStarts = [](bool) {};
    // The least time between two passes the player asks for.
    std::uint32_t checkNowSpacingMs = 60 * 1000;
    // After a game's run: whether its download paused and goes on at once,
    // once the other games due in the cycle had their turn. Called once per
    // run.
    std::function<bool(const std::string& game)> dueAgain = [](const std::string&) { return false; };
};

// The due rule and the sleep arithmetic, on plain values.
class Schedule {
public:
    static constexpr std::int32_t kDefaultIntervalMinutes = 60;

    static bool IsDue(UnixTime due, UnixTime now) { return due <= now; }

    // The next due time counts from the old one, not from now, so a run
    // that outlasts its interval makes the game due again at once. An
    // interval of 0 means an hour. A result beyond the type is held at the
    // bound: a wrapped time would make the game due at every cycle.
    static UnixTime Advance(UnixTime due, std::int32_t intervalMinutes);

    // When a game that ran is next due: at its advanced time, or as the
    // download hours begin when its patch waits for them and that comes
    // sooner (0: it waits for none), or at the later time its server asked
    // for (0: it asked none), or now when its download paused, which goes on
    // once the other games had their turn. The download manager keeps it and
    // the state file shows it.
    static UnixTime NextCheck(UnixTime advanced, UnixTime serverWait, bool downloadPaused, UnixTime hoursBegin,
                              UnixTime now);

    // The time until the earliest due time of a list, within the bounds.
    class NextWait {
    public:
        explicit NextWait(const ScheduleSettings& settings);
        void Consider(UnixTime due, UnixTime now);
        std::int32_t Milliseconds() const;

    private:
        std::int64_t seconds_;
        std::int32_t minSeconds_;
    };
};
