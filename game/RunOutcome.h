#pragma once

#include <string>

// How an update run ended, as the state file and the programs that show it
// name it.
enum class RunOutcome {
    NoNewPatch,
    FeedNotRead,
    // The signed feed expired, or is older than one accepted before.
    FeedOutOfDate,
    DownloadFailed,
    // Not an end: the state file's word while the patch downloads.
    Downloading,
    DownloadPaused,
    NotEnoughSpace,
    PatchHeldBack,
    // The patch lies in Updates: downloaded while the game or its launcher
    // ran, or in an earlier run.
    PatchWaiting,
    LauncherNotTrusted,
    LauncherLogUnusable,
    PatchingAborted,
    PatchingFailed,
    PatchingDone,
};

// The outcome's one text, as the state file holds it.
const char* RunOutcomeText(RunOutcome outcome);

// The outcome a state file's text names; false for a text that names none.
bool RunOutcomeFromText(const std::string& text, RunOutcome& outcome);
