#include "service/core/RepeatedFailures.h"

#include "service/core/VersionRules.h"

bool RepeatedFailures::MayApply(const std::string& game, const std::string& patch)
{
    const auto found = counts_.find(game);
    if (found == counts_.end())
        return true;
    if (found->second.patch != PatchVersionsKey(patch)) {
        counts_.erase(found);
        return true;
    }
    return found->second.failures < kLimit;
}

bool RepeatedFailures::Record(const std::string& game, const std::string& patch, bool applied)
{
    if (applied) {
        counts_.erase(game);
        return false;
    }
    const std::string key = PatchVersionsKey(patch);
    Count& count = counts_[game];
    if (count.patch != key)
        count = Count{key, 0};
    // Held at the limit: a held-back patch is not handed over again, but a
    // caller that did so must not wrap the count or tell the player twice.
    if (count.failures >= kLimit)
        return false;
    return ++count.failures == kLimit;
}
