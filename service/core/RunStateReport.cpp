#include "service/core/RunStateReport.h"

#include "service/core/ClientVersion.h"
#include "service/core/RunLog.h"
#include "xml/XmlException.h"

#include <cstdint>

using namespace RunLog;

RunStateReport::RunStateReport(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides,
                               const std::string& installedVersion, UnixTime due, const UnixClock& now)
    : game_(game), memory_(memory), sides_(sides), installedVer_(installedVersion), due_(due), now_(now),
      checkTime_(now_())
{
}

void RunStateReport::SaveState()
{
    try {
        installedVer_ = ReadClientVersion(sides_.folder, game_);
    } catch (const XmlException&) {
        // The version the run started with is the last one known.
    }
    GameState state = StateNow();
    state.outcome = RunOutcomeText(outcome_);
    state.detail = detail_;
    Publish(state);
}

GameState RunStateReport::StateNow() const
{
    GameState state;
    state.name = game_.name;
    state.installedVersion = installedVer_;
    state.lastCheck = checkTime_;
    state.patch = patch_;
    // As the download manager will keep it once the run has ended.
    const auto wait = memory_.serverWaits.find(game_.name);
    const auto begins = memory_.hoursWaits.find(game_.name);
    state.nextCheck = Schedule::NextCheck(due_, wait != memory_.serverWaits.end() ? wait->second : 0,
                                          outcome_ == RunOutcome::DownloadPaused,
                                          begins != memory_.hoursWaits.end() ? begins->second : 0, now_());
    return state;
}

void RunStateReport::Publish(const GameState& state)
{
    memory_.gameStates.Record(state);
    // Once per run: a disk that refuses it now refuses it every 2 s.
    if (!memory_.gameStates.Save(sides_.stateFile) && !stateUnwritable_) {
        stateUnwritable_ = true;
        RUN_LOG(kDoTerminate, "Could not write " + sides_.stateFile);
    }
}

// The state file follows the download while it runs, at most every 2 s.
void RunStateReport::ReportProgress(long long held, long long total)
{
    const std::uint64_t now = sides_.steadyMs();
    if (!progress_)
        progress_.reset(new DownloadProgress(held, total, now));
    if (!progress_->Advance(held, now))
        return;
    GameState state = StateNow();
    state.outcome = RunOutcomeText(RunOutcome::Downloading);
    state.held = progress_->Held();
    state.size = progress_->Total();
    state.rate = progress_->Rate();
    state.secondsLeft = progress_->SecondsLeft();
    Publish(state);
}
