#include "game/RunOutcome.h"

const char* RunOutcomeText(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::NoNewPatch: return "No new patch";
    case RunOutcome::FeedNotRead: return "Feed not read";
    case RunOutcome::FeedOutOfDate: return "Feed out of date";
    case RunOutcome::DownloadFailed: return "Download failed";
    case RunOutcome::Downloading: return "Downloading";
    case RunOutcome::DownloadPaused: return "Download paused";
    case RunOutcome::PatchHeldBack: return "Patch held back";
    case RunOutcome::NotEnoughSpace: return "Not enough space";
    case RunOutcome::PatchWaiting: return "Patch waiting";
    case RunOutcome::LauncherNotTrusted: return "Launcher not trusted";
    case RunOutcome::LauncherLogUnusable: return "Launcher log not usable";
    case RunOutcome::PatchingAborted: return "Patching aborted";
    case RunOutcome::PatchingFailed: return "Patching failed";
    case RunOutcome::PatchingDone: return "Patching done";
    }
    return "";
}

bool RunOutcomeFromText(const std::string& text, RunOutcome& outcome)
{
    for (int value = static_cast<int>(RunOutcome::NoNewPatch); value <= static_cast<int>(RunOutcome::PatchingDone);
         ++value) {
        if (text == RunOutcomeText(static_cast<RunOutcome>(value))) {
            outcome = static_cast<RunOutcome>(value);
            return true;
        }
    }
    return false;
}
