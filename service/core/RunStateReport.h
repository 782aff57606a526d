#pragma once

#include "game/GameEntry.h"
#include "service/core/DownloadProgress.h"
#include "service/core/GameStateBook.h"
#include "game/RunOutcome.h"
#include "service/core/RunSides.h"
#include "service/core/UpdateRunMemory.h"

#include <memory>
#include <string>

// What the state file says of a game's run: while its patch downloads, how
// far it came, at most every 2 s; as the run ends, its outcome and why. It
// shows the next check as the schedule will keep it once the run has ended.
class RunStateReport {
public:
    // due: the game's due time as the schedule advanced it for this run; now:
    // the schedule's clock.
    RunStateReport(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides,
                   const std::string& installedVersion, UnixTime due, const UnixClock& now);

    // What the run came to, as it goes.
    void Installed(const std::string& version) { installedVer_ = version; }
    void Handling(const std::string& patch) { patch_ = patch; }
    void Decided(RunOutcome outcome, const std::string& detail)
    {
        outcome_ = outcome;
        detail_ = detail;
    }
    RunOutcome Outcome() const { return outcome_; }
    const std::string& Detail() const { return detail_; }
    // Whether the state file refused a write of this run.
    bool StateUnwritable() const { return stateUnwritable_; }

    // A download starts: its rate counts from its first report.
    void DownloadStarts() { progress_.reset(); }
    void ReportProgress(long long held, long long total);
    // Records the run in the memory's game states and writes them to the
    // state file. Throws what the configuration read may throw but XML.
    void SaveState();

private:
    GameState StateNow() const;
    void Publish(const GameState& state);

    const GameEntry& game_;
    UpdateRunMemory& memory_;
    const RunSides& sides_;
    std::string installedVer_;
    UnixTime due_;
    const UnixClock& now_;
    UnixTime checkTime_;
    // The patch this run handles.
    std::string patch_;
    RunOutcome outcome_ = RunOutcome::NoNewPatch;
    // Why, in a player's words.
    std::string detail_;
    std::unique_ptr<DownloadProgress> progress_;
    bool stateUnwritable_ = false;
};
