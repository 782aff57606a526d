#include "game/RunOutcome.h"

#include <gtest/gtest.h>

#include <string>

// Each outcome's one text, as the state file holds it and the configurator's
// list and the tray read it: written out here, never taken from the code it
// checks; the tray knows each outcome again by its text.
TEST(RunOutcome, EachOutcomeHasItsOwnText)
{
    const struct {
        RunOutcome outcome;
        const char* text;
    } cases[] = {
        {RunOutcome::NoNewPatch, "No new patch"},
        {RunOutcome::FeedNotRead, "Feed not read"},
        {RunOutcome::FeedOutOfDate, "Feed out of date"},
        {RunOutcome::DownloadFailed, "Download failed"},
        {RunOutcome::Downloading, "Downloading"},
        {RunOutcome::DownloadPaused, "Download paused"},
        {RunOutcome::NotEnoughSpace, "Not enough space"},
        {RunOutcome::PatchHeldBack, "Patch held back"},
        {RunOutcome::PatchWaiting, "Patch waiting"},
        {RunOutcome::LauncherNotTrusted, "Launcher not trusted"},
        {RunOutcome::LauncherLogUnusable, "Launcher log not usable"},
        {RunOutcome::PatchingAborted, "Patching aborted"},
        {RunOutcome::PatchingFailed, "Patching failed"},
        {RunOutcome::PatchingDone, "Patching done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(RunOutcomeText(c.outcome)), c.text);
        RunOutcome read = c.outcome == RunOutcome::NoNewPatch ? RunOutcome::PatchingDone : RunOutcome::NoNewPatch;
        EXPECT_TRUE(RunOutcomeFromText(c.text, read));
        EXPECT_EQ(read, c.outcome);
    }
    RunOutcome untouched = RunOutcome::PatchWaiting;
    for (const char* text : {"", "patching done", "Patching done ", "Downloading 45 %"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(RunOutcomeFromText(text, untouched));
        EXPECT_EQ(untouched, RunOutcome::PatchWaiting);
    }
}
