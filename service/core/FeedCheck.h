#pragma once

#include "game/GameEntry.h"
#include "service/core/PatchSelection.h"
#include "service/core/RunSides.h"
#include "service/core/UpdateRunMemory.h"

#include <string>

// The feed check of an update run: it decides whether the game's feed is
// read, and which patches in it move the installed version forward. The feed
// is asked only if it changed since the copy kept; with the publisher's key
// installed, the feed, kept or fresh, counts only with the publisher's
// signature over its very bytes, and only when it names this game and is
// current (FeedFreshness); a busy server's wait is kept for the schedule.
class FeedCheck {
public:
    struct Result {
        bool read = false;
        PatchSelection selection;
        // Why the feed was not read, as the log and the state file tell it.
        std::string failure;
        // The signed feed was refused as out of date, which the player is
        // told once per game.
        bool outOfDate = false;
        // The publisher's key refused it, for the administrators' events.
        bool refused = false;
    };

    // now: the schedule's clock.
    FeedCheck(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides, const UnixClock& now);

    Result Check(const std::string& installedVersion);

private:
    // Throws what the fetch, the signature or the feed's XML fail with.
    PatchSelection ValidPatches(const std::string& installedVersion);
    void CheckFeedSignature(const std::string& feedBytes);

    const GameEntry& game_;
    UpdateRunMemory& memory_;
    const RunSides& sides_;
    const UnixClock& now_;
    std::string feedBase_;
    // Set when the signed feed is refused as out of date.
    bool stale_ = false;
    bool refused_ = false;
};
