#include "service/core/DownloadRateLimits.h"

#include <algorithm>
#include <utility>

DownloadRateLimits::DownloadRateLimits(DownloadLimits limits, std::function<bool()> gameRunning,
                                       std::function<unsigned long long()> nowMs)
    : limits_(limits), gameRunning_(std::move(gameRunning)), nowMs_(std::move(nowMs))
{
}

long long DownloadRateLimits::BytesPerSecond()
{
    long long kib = limits_.alwaysKiB;
    // Without a limit for playing, nobody need look whether a game runs.
    if (limits_.playingKiB != 0) {
        const unsigned long long now = nowMs_();
        if (!checked_ || now - checkedMs_ >= kCheckEveryMs) {
            checked_ = true;
            checkedMs_ = now;
            playing_ = gameRunning_();
        }
        if (playing_)
            kib = kib == 0 ? limits_.playingKiB : std::min(kib, limits_.playingKiB);
    }
    return kib * 1024;
}
