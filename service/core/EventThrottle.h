#pragma once

#include "service/core/Schedule.h"

#include <cstddef>
#include <map>
#include <string>

// At most one event per key (a game and its outcome) within an hour: a game
// that fails at every check of a short interval, or a service that restarts
// over and over, leaves one event an hour in the administrators' log, never
// a flood.
class EventThrottle {
public:
    static constexpr UnixTime kQuietSeconds = 60 * 60;
    // Keys remembered at most: games and outcomes are few, and keys whose
    // hour has passed are forgotten first.
    static constexpr std::size_t kMaxKeys = 4096;

    // True when an event of this key may be written now; it then counts
    // as written. A clock that went back starts the hour again.
    bool Allow(const std::string& key, UnixTime now);

private:
    void Forget(UnixTime now);

    std::map<std::string, UnixTime> written_;
};
