#pragma once

#include "game/DownloadLimits.h"

#include <functional>
#include <string>
#include <vector>

// Which download limit holds now: the one for always, or, while a
// configured game or its launcher runs, the lower of it and the one for
// playing (0 counting as none). Whether a game runs is asked at most every
// few seconds: a game that starts or ends changes the limit of a download
// in flight within that time, and the process list is not walked per read.
class DownloadRateLimits {
public:
    // What Velmor.cfg and Velmorcfg.cfg in directory say as a run starts:
    // the limits (their defaults when the file cannot be read) and the file
    // names of the configured games' programs and launchers, whose running
    // means a player plays.
    struct Configured {
        DownloadLimits limits;
        std::vector<std::string> programs;
    };
    static Configured Read(const std::string& directory);

    // How long an answer of gameRunning holds.
    static constexpr unsigned long long kCheckEveryMs = 5000;

    DownloadRateLimits(DownloadLimits limits, std::function<bool()> gameRunning,
                       std::function<unsigned long long()> nowMs);

    // The limit in bytes per second; 0 for none.
    long long BytesPerSecond();

private:
    DownloadLimits limits_;
    std::function<bool()> gameRunning_;
    std::function<unsigned long long()> nowMs_;
    bool checked_ = false;
    unsigned long long checkedMs_ = 0;
    bool playing_ = false;
};
