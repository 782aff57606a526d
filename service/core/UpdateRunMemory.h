#pragma once

#include "service/core/DownloadConditions.h"
#include "service/core/FeedSequences.h"
#include "service/core/GameStateBook.h"
#include "service/core/KeptMessages.h"
#include "service/core/KeptFeeds.h"
#include "service/core/RepeatedFailures.h"
#include "service/core/Schedule.h"

#include <map>
#include <set>
#include <string>

// What the service keeps from one update run to the next, in memory only:
// it outlives each run and each worker, one for the whole service process.
// Only the one update run at a time touches it.
struct UpdateRunMemory {
    // How far the launcher's log has been read: a log that a run could not
    // empty is read on from there by the next run.
    long long launcherLogReadPos = 0;
    // The last feed of each game, for asking whether it changed.
    KeptFeeds keptFeeds;
    // The highest sequence of each game's signed feed accepted, read from
    // its file as the service starts.
    FeedSequences feedSequences;
    // The games whose signed feed was refused as out of date and the player
    // told so: told once per game.
    std::set<std::string> staleFeedsTold;
    // The patches held back after failing again and again.
    RepeatedFailures repeatedFailures;
    // The game and patch, a line apart, of every launcher the player was
    // asked to start because it was not started with the service's rights:
    // asked once per patch.
    std::set<std::string> untrustedLaunchersTold;
    // The game and patch, a line apart, of every patch that waits in Updates
    // for a player to log on at the console, whose rights its launcher runs
    // with: applied at the next check that finds one.
    std::set<std::string> waitingForPlayer;
    // The game and patch, a line apart, of every download refused for lack
    // of space that the player was told of: told once per patch.
    std::set<std::string> lowSpaceTold;
    // A game's patch as the three sets above hold it.
    static std::string PatchKey(const std::string& game, const std::string& patch) { return game + "\n" + patch; }
    // Per game, the time before which its server asked not to be asked
    // again; the schedule takes it after the run.
    std::map<std::string, UnixTime> serverWaits;

    // The game's server wait: 0 when its server asked none. It stays after
    // its time, when it no longer holds anything back.
    UnixTime ServerWait(const std::string& game) const
    {
        const auto found = serverWaits.find(game);
        return found == serverWaits.end() ? 0 : found->second;
    }
    // Per game, when the download hours begin, for a game whose download or
    // launcher waits for them: checked again then.
    std::map<std::string, UnixTime> hoursWaits;

    // The game's wait for the hours, once: 0 when it waits for none.
    UnixTime TakeHoursWait(const std::string& game)
    {
        const auto found = hoursWaits.find(game);
        if (found == hoursWaits.end())
            return 0;
        const UnixTime begins = found->second;
        hoursWaits.erase(found);
        return begins;
    }
    // The games whose download paused as its time in the run ran out: due
    // again at once, after the other games of the cycle.
    std::set<std::string> pausedDownloads;

    // Whether the game's download paused, once.
    bool TakePausedDownload(const std::string& game) { return pausedDownloads.erase(game) != 0; }
    // Every game's last run, written to the state file as each run ends.
    GameStateBook gameStates;
    // Whether the player asked for the current pass (Check now): it is not
    // held to the download hours. Set before the pass's first run starts.
    bool playerAsked = false;
    // What the download conditions logged once for the service's run.
    DownloadConditions::Told conditionsTold;
    // The player's messages kept while a game is played; another thread
    // shows them once nobody plays.
    KeptMessages keptMessages;
};
