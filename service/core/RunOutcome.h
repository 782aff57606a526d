#pragma once

// How an update run ended, as the state file and the configurator's list
// name it.
enum class RunOutcome {
    NoNewPatch,
    FeedNotRead,
    DownloadFailed,
    DownloadPaused,
    PatchHeldBack,
    GameRunning,
    LauncherNotTrusted,
    PatchingAborted,
    PatchingFailed,
    PatchingDone,
};

// The outcome's one text, as the state file holds it.
const char* RunOutcomeText(RunOutcome outcome);
