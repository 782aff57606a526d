#pragma once

#include "http/HttpRequests.h"

#include <cstddef>
#include <map>
#include <string>

// The last feed of each game, its text and the bytes the server sent, with
// the validators it came with, so that the next check can ask whether it
// changed. Kept in memory while the service
// runs, never on disk; one update run at a time uses it.
class KeptFeeds {
public:
    struct Feed {
        std::string text;
        std::string bytes;
    };

    // The most all kept feeds hold together; a game's feed that would pass it
    // pushes the other games' out.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // What makes the game's next feed request conditional: empty when nothing
    // is kept for that game from that url.
    HttpValidators ValidatorsFor(const std::string& game, const std::string& url) const;

    // The feed the answer stands for. After a 304 that is the kept one;
    // any other answer replaces what was kept, and one without validators
    // leaves nothing kept. Throws HttpError on a 304 for which nothing is
    // kept.
    Feed Settle(const std::string& game, const std::string& url, const HttpTextAnswer& answer);

private:
    struct Entry {
        std::string url;
        Feed feed;
        HttpValidators validators;
    };

    std::size_t KeptBytes() const;

    std::map<std::string, Entry> entries_;
};
