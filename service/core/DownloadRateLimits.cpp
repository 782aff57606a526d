/*
 * Reads the limits and program names from the configuration, then answers which limit holds at the
 * moment. Read gathers both as plain data; BytesPerSecond combines the limits with a cached answer
 * of gameRunning_, timed by nowMs_.
 */
#include "service/core/DownloadRateLimits.h"

#include "service/core/GameListMerge.h"
#include "base/ProgramDir.h"
#include "game/GameEntry.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <exception>
#include <utility>

DownloadRateLimits::Configured DownloadRateLimits::Read(const std::string& directory)
{
    Configured configured;
    try {
        XmlElement document;
        document.load(JoinPath(directory, "Velmor.cfg"));
        configured.limits = DownloadLimits::From(*document.getChild("velmor"));
    } catch (const std::exception&) {
        // The defaults hold, as for a file that names no limits.
    }
    // A try of its own keeps the limits already read when the list fails. The 0 passed as the
    // current time only fills due times, which are not used here.
    XmlElement games;
    try {
        MergeGameList(directory, games, 0);
    } catch (const std::exception&) {
        // Entries read before the failure still count.
    }
    for (const XmlElement* entry = games.firstChild(); entry; entry = entry->nextSibling()) {
        const GameEntry game = GameEntry::From(*entry);
        if (game.launcher.empty() || game.exe.empty())
            continue;
        configured.programs.push_back(game.exe);
        configured.programs.push_back(game.LauncherExe());
    }
    return configured;
}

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
        // checked_ forces the first query, whatever the clock reads then.
        if (!checked_ || now - checkedMs_ >= kCheckEveryMs) {
            checked_ = true;
            checkedMs_ = now;
            playing_ = gameRunning_();
        }
        // With 0 for always and 300 for playing, plain std::min would pick 0, meaning no limit;
        // the test gives 300.
        if (playing_)
            kib = kib == 0 ? limits_.playingKiB : std::min(kib, limits_.playingKiB);
    }
    return kib * 1024;
}
