#pragma once

#include "game/GameEntry.h"
#include "service/core/FeedCheck.h"
#include "service/core/PatchApplication.h"
#include "service/core/PatchDownload.h"
#include "game/RunOutcome.h"
#include "service/core/RunSides.h"
#include "service/core/RunStateReport.h"
#include "service/core/ServiceEvents.h"
#include "service/core/UpdateRunMemory.h"

#include <string>

// One update run of one game, in the order of its steps: the feed check, for
// each patch it selects the held-back check and the download, then the
// application, and the state report throughout. Each step decides on its own
// (FeedCheck, PatchDownload, PatchApplication, RunStateReport); what they
// touch is behind RunSides, so that every branch runs natively against
// fakes; TDownloader hands the real ones over on its own thread.
class UpdateRun {
public:
    // due: the game's due time as the schedule advanced it for this run; now:
    // the schedule's clock. Reads the installed version from the launcher's
    // configuration; throws XmlException when that cannot be read or lacks it.
    UpdateRun(const GameEntry& game, UnixTime due, UnixClock now, UpdateRunMemory& memory, const RunSides& sides);
    // The steps hold the run's game and sides.
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    void Execute();
    // Records the run in the memory's game states and writes them to the
    // state file. Throws what the configuration read may throw but XML.
    void SaveState() { report_.SaveState(); }

    RunOutcome Outcome() const { return report_.Outcome(); }
    // How the run ended, for the administrators' event log.
    ServiceEvents::RunEnd EventReport() const;

private:
    GameEntry game_;
    UnixClock now_;
    RunSides sides_;
    std::string installedVer_;
    RunStateReport report_;
    FeedCheck feedCheck_;
    PatchDownload download_;
    PatchApplication application_;
    bool feedRefused_ = false;
};
