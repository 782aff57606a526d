#pragma once

#include "service/core/Schedule.h"

#include <cstdint>
#include <string>
#include <vector>

// What the last update run of a game found and did.
struct GameState {
    std::string name;
    std::string installedVersion;  // the launcher's client_ver after the run
    UnixTime lastCheck = 0;
    std::string outcome;
    std::string patch;  // file name of the patch the run handled, or empty
    UnixTime nextCheck = 0;
    // Why a game waits or failed, in a player's words; may be empty.
    std::string detail;
    // While the patch downloads: the bytes held and its size, the rate in
    // bytes per second and the seconds left; -1 for what is unknown, and
    // all -1 when no download runs.
    std::int64_t held = -1;
    std::int64_t size = -1;
    std::int64_t rate = -1;
    std::int64_t secondsLeft = -1;
};

// Every game's last state while the service runs, written to a state file
// beside the log after every run, so that the configurator can show at a
// glance what the service did:
//
//   <velmor_state>
//     <game name="..." version="..." last_check="<unix time>" outcome="..."
//           patch="..." next_check="<unix time>" detail="..."
//           held="<bytes>" size="<bytes>" rate="<bytes/s>" time_left="<s>" />
//   </velmor_state>
class GameStateBook {
public:
    // Games kept at most: the configuration lists the games, and a list
    // renamed over and over must not grow the book without end.
    static constexpr std::size_t kMaxGames = 256;
    // Characters kept of each value, "..." marking a cut: with the most
    // games, the file stays below 256 KiB.
    static constexpr std::size_t kMaxValueLength = 128;

    // Replaces the game's state, or adds it at the end.
    void Record(const GameState& state);

    const std::vector<GameState>& States() const { return states_; }

    // The state file's text.
    std::string Text() const;

    // Writes the file whole or not at all (a temporary file beside it is
    // moved into place). False when that failed; the old file then stays.
    bool Save(const std::string& fileName) const;

private:
    std::vector<GameState> states_;
};
