/*
 * Takes one game from its feed to an applied patch and hands each ending to report_ as an outcome
 * with a text. Execute() asks the feed check for patch URLs, downloads them one by one and starts
 * the application only if a download came back whole. EventReport() then reads the same report_,
 * so it belongs after Execute() and SaveState(), the order TDownloader's thread keeps.
 */
#include "service/core/UpdateRun.h"

#include "service/core/ClientVersion.h"
#include "service/core/RepeatedFailures.h"
#include "service/core/RunLog.h"
#include "service/core/PatchSelection.h"

#include <utility>

using namespace RunLog;

// Members initialize in the order the class declares them: the version read needs sides_ and
// game_, and report_ needs the version, so moving a declaration can hand a step something not yet
// built.
UpdateRun::UpdateRun(const GameEntry& game, UnixTime due, UnixClock now, UpdateRunMemory& memory,
                     const RunSides& sides)
    : game_(game),
      now_(std::move(now)),
      sides_(sides),
      installedVer_(ReadClientVersion(sides_.folder, game_)),
      report_(game_, memory, sides_, installedVer_, due, now_),
      feedCheck_(game_, memory, sides_, now_),
      download_(game_, memory, sides_, report_, now_),
      application_(game_, memory, sides_, report_)
{
}

void UpdateRun::Execute()
{
    RUN_LOG(kExecute, "Checking for patches for " + game_.name);
    const FeedCheck::Result feed = feedCheck_.Check(installedVer_);
    // A refused feed that is not out of date ends as FeedNotRead, like one that merely failed to
    // arrive; only feedRefused_ keeps the two apart for the event log.
    if (!feed.read) {
        feedRefused_ = feed.refused || feed.outOfDate;
        report_.Decided(feed.outOfDate ? RunOutcome::FeedOutOfDate : RunOutcome::FeedNotRead, feed.failure);
        return;
    }

    // One whole download is enough: with two URLs, the first Failed and the second Whole, the run
    // still goes on to the launcher.
    bool downloaded = false;
    for (const std::string& url : feed.selection.urls) {
        if (sides_.terminated())
            break;
        // A held-back patch is skipped before any download, and the remaining URLs still get their
        // turn.
        if (application_.PatchHeldBack(PatchFileName(url))) {
            report_.Decided(RunOutcome::PatchHeldBack, "It failed " + std::to_string(RepeatedFailures::kLimit) +
                                                           " times in a row: start the game's launcher yourself to "
                                                           "patch it");
            continue;
        }
        const PatchDownload::Result fetched = download_.DownloadPatch(url, feed.selection.expected);
        switch (fetched.download) {
        case PatchDownload::Download::Whole: downloaded = true; break;
        case PatchDownload::Download::Failed: report_.Decided(RunOutcome::DownloadFailed, fetched.failure); break;
        case PatchDownload::Download::NoSpace: report_.Decided(RunOutcome::NotEnoughSpace, fetched.failure); break;
        case PatchDownload::Download::Paused:
            report_.Decided(RunOutcome::DownloadPaused, "It goes on right after the other games' checks");
            break;
        case PatchDownload::Download::Waiting:
            report_.Decided(RunOutcome::PatchWaiting,
                            "Downloaded in an earlier check: the launcher applies it when you start the game");
            break;
        case PatchDownload::Download::Held:
            report_.Decided(fetched.heldPaused ? RunOutcome::DownloadPaused : RunOutcome::PatchWaiting,
                            fetched.failure);
            break;
        case PatchDownload::Download::None: break;
        }
    }

    // A stop request that comes after a whole download also ends the run here, before the launcher
    // is involved.
    if (sides_.terminated() || !downloaded)
        return;
    const std::string running = application_.ProgramRunning();
    if (!running.empty()) {
        report_.Decided(RunOutcome::PatchWaiting,
                        running + " was running: the launcher applies the patch when you start the game");
        return;
    }
    const PatchApplication::Result applied = application_.ApplyPatches(download_.TakeHeldPatches());
    report_.Decided(applied.outcome, applied.detail);
}

ServiceEvents::RunEnd UpdateRun::EventReport() const
{
    ServiceEvents::RunEnd report;
    report.game = game_.name;
    report.outcome = report_.Outcome();
    report.detail = report_.Detail();
    report.feedRefused = feedRefused_;
    if (report_.StateUnwritable())
        report.unwritableState = sides_.stateFile;
    return report;
}
