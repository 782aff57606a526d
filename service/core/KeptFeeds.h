#pragma once

#include "http/HttpRequests.h"

#include <cstddef>
#include <map>
#include <string>

// The last feed text of each game with the validators it came with, so that
// the next check can ask whether it changed. Kept in memory while the service
// runs, never on disk; one update run at a time uses it.
class KeptFeeds {
public:
    // The most all kept texts hold together; a game's feed that would pass it
    // pushes the other games' out.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // What makes the game's next feed request conditional: empty when nothing
    // is kept for that game from that url.
    HttpValidators ValidatorsFor(const std::string& game, const std::string& url) const;

    // The feed text the answer stands for. After a 304 that is the kept text;
    // any other answer replaces what was kept, and one without validators
    // leaves nothing kept. Throws HttpError on a 304 for which nothing is
    // kept.
    std::string Settle(const std::string& game, const std::string& url, const HttpTextAnswer& answer);

private:
    struct Entry {
        std::string url;
        std::string text;
        HttpValidators validators;
    };

    std::size_t KeptBytes() const;

    std::map<std::string, Entry> entries_;
};
