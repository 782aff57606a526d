/*
 * Keeps one feed per game in a map keyed by game. ValidatorsFor supplies the conditions for a
 * request, and Settle then resolves its answer, both accepting an entry only for the same url.
 */
#include "service/core/KeptFeeds.h"

namespace {

std::size_t SizeOf(const KeptFeeds::Feed& feed)
{
    return feed.text.size() + feed.bytes.size();
}

}

HttpValidators KeptFeeds::ValidatorsFor(const std::string& game, const std::string& url) const
{
    const auto it = entries_.find(game);
    return it != entries_.end() && it->second.url == url ? it->second.validators : HttpValidators();
}

KeptFeeds::Feed KeptFeeds::Settle(const std::string& game, const std::string& url, const HttpTextAnswer& answer)
{
    if (answer.notModified) {
        const auto it = entries_.find(game);
        if (it == entries_.end() || it->second.url != url)
            throw HttpError("The server answered 304 for " + url + ", but no copy of it is kept");
        return it->second.feed;
    }
    // Erased first, so the game's old feed does not count against the new one below.
    entries_.erase(game);
    const Feed feed{answer.text, answer.bytes};
    if (answer.validators.empty() || SizeOf(feed) > kMaxBytes)
        return feed;
    // Evicts in key order, not by age: with 10 MiB kept, an 8 MiB feed exceeds 16 and drops the
    // first entry.
    while (!entries_.empty() && KeptBytes() + SizeOf(feed) > kMaxBytes)
        entries_.erase(entries_.begin());
    entries_[game] = Entry{url, feed, answer.validators};
    return feed;
}

std::size_t KeptFeeds::KeptBytes() const
{
    std::size_t bytes = 0;
    for (const auto& entry : entries_)
        bytes += SizeOf(entry.second.feed);
    return bytes;
}
