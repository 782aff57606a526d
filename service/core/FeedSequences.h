#pragma once

#include "service/core/Schedule.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The highest sequence number of each game's signed feed accepted so far,
// and when it was: a feed below it is an older one served again, which would
// hide every patch published since. Kept in a file of the program folder,
// which only administrators can change, across service restarts: read once
// as the service starts, written whole whenever a game's highest rises.
//
//   <sequence> <accepted, unix time> <game name>
//
// one line a game.
class FeedSequences {
public:
    struct Accepted {
        std::int64_t sequence = 0;
        UnixTime at = 0;
    };

    // Games kept at most: a list renamed over and over must not grow the
    // file without end. The one accepted longest ago goes first.
    static constexpr std::size_t kMaxGames = 256;
    // A name longer than this, or one with a line break, is kept in memory
    // only; the file stays below kMaxFileBytes.
    static constexpr std::size_t kMaxNameBytes = 1024;
    static constexpr std::size_t kMaxFileBytes = 512 * 1024;

    // Reads the file, replacing what is held, and keeps its name for Accept.
    // A missing file, one over the bound or one with a line that does not
    // read starts empty: the reason, naming the file, or empty when it was
    // read.
    std::string Load(const std::string& fileName);

    // Null when no feed of the game was accepted.
    const Accepted* Highest(const std::string& game) const;

    // Records that a feed of the game with this sequence was accepted now;
    // when that raises the game's highest, the file is written whole (a
    // temporary file beside it moved into place). False when that write
    // failed: the new highest still holds in memory, the old file stays.
    bool Accept(const std::string& game, std::int64_t sequence, UnixTime now);

    const std::string& FileName() const { return fileName_; }
    // The file's text.
    std::string Text() const;

private:
    std::string fileName_;
    std::map<std::string, Accepted> games_;
};
