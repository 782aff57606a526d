#include "service/core/EventThrottle.h"

bool EventThrottle::Allow(const std::string& key, UnixTime now)
{
    const auto last = written_.find(key);
    if (last != written_.end() && now >= last->second && now - last->second < kQuietSeconds)
        return false;
    if (last == written_.end() && written_.size() >= kMaxKeys) {
        Forget(now);
        // Still full of keys written within the hour: the oldest goes, so
        // that a new key is never kept quiet for the old ones.
        if (written_.size() >= kMaxKeys) {
            auto oldest = written_.begin();
            for (auto it = written_.begin(); it != written_.end(); ++it)
                if (it->second < oldest->second)
                    oldest = it;
            written_.erase(oldest);
        }
    }
    written_[key] = now;
    return true;
}

void EventThrottle::Forget(UnixTime now)
{
    for (auto it = written_.begin(); it != written_.end();) {
        if (now < it->second || now - it->second >= kQuietSeconds)
            it = written_.erase(it);
        else
            ++it;
    }
}
