#include "service/core/KeptFeeds.h"

HttpValidators KeptFeeds::ValidatorsFor(const std::string& game, const std::string& url) const
{
    const auto it = entries_.find(game);
    return it != entries_.end() && it->second.url == url ? it->second.validators : HttpValidators();
}

std::string KeptFeeds::Settle(const std::string& game, const std::string& url, const HttpTextAnswer& answer)
{
    if (answer.notModified) {
        const auto it = entries_.find(game);
        if (it == entries_.end() || it->second.url != url)
            throw HttpError("The server answered 304 for " + url + ", but no copy of it is kept");
        return it->second.text;
    }
    entries_.erase(game);
    if (answer.validators.empty() || answer.text.size() > kMaxBytes)
        return answer.text;
    while (!entries_.empty() && KeptBytes() + answer.text.size() > kMaxBytes)
        entries_.erase(entries_.begin());
    entries_[game] = Entry{url, answer.text, answer.validators};
    return answer.text;
}

std::size_t KeptFeeds::KeptBytes() const
{
    std::size_t bytes = 0;
    for (const auto& entry : entries_)
        bytes += entry.second.text.size();
    return bytes;
}
