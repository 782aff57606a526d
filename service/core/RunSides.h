#pragma once

#include "http/HttpRequests.h"
#include "service/core/AwakeHold.h"
#include "service/core/DownloadConditions.h"
#include "service/core/GameFolder.h"
#include "service/core/GameLauncher.h"
#include "service/core/PatchDigest.h"
#include "service/core/PublisherSignature.h"
#include "service/core/Schedule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What an update run and each of its steps touch: TDownloader hands over the
// real ones, the native tests fakes.
struct RunSides {
    HttpRequests& http;
    GameFolder& folder;
    GameLauncher& launcher;
    std::function<bool()> terminated;
    // Milliseconds on a steady clock, for the download's rate.
    std::function<std::uint64_t()> steadyMs;
    // Where the game states are written, as each run ends and while a
    // patch downloads.
    std::string stateFile;
    // The limit on the patch's download now, in bytes per second (0:
    // none); empty for none.
    std::function<long long()> downloadRate;
    // The publisher's key, null when none is installed. With one, the
    // feed must carry the publisher's signature and a patch must be the
    // one the feed names; newDigest then makes the digest it is checked
    // by.
    PublisherSignature* signature;
    std::function<std::unique_ptr<PatchDigest>()> newDigest;
    // A message to the player at the console, with its caption.
    std::function<void(const std::string& caption, const std::string& text)> tell;
    // What holds a download or the launcher back (the download hours,
    // battery, a metered line); null for nothing.
    DownloadConditions* conditions;
    // Keeps the machine awake while a patch downloads or is applied.
    AwakeHold::Setter keepAwake;
    // The run follows the started launcher of this file name from now on
    // (empty: no longer), whose running is no player's: the player's
    // messages are not kept for it. Empty: nothing to tell.
    std::function<void(const std::string& launcherExe)> following;
};
