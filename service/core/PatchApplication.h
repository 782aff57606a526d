#pragma once

#include "game/GameEntry.h"
#include "game/RunOutcome.h"
#include "service/core/HeldPatch.h"
#include "service/core/RunSides.h"
#include "service/core/RunStateReport.h"
#include "service/core/UpdateRunMemory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The patch application of an update run: it decides whether the game's
// launcher may apply the downloaded patch now (neither the game nor the
// launcher runs, the launcher's log lies in the folder) and how it starts
// (LaunchWay: with the service's rights only where nobody but administrators
// can change it or what it applies, unless the game allows it; otherwise as
// the player at the console, or not at all), follows
// the started launcher through its log (LauncherSupervision), and counts the
// patching done only when the launcher's configuration reached the patch's
// version. A patch that failed again and again is held back.
class PatchApplication {
public:
    // An outcome, and why in a player's words when it tells more.
    struct Result {
        Result(RunOutcome outcome_, std::string detail_ = std::string())
            : outcome(outcome_), detail(std::move(detail_))
        {
        }
        RunOutcome outcome;
        std::string detail;
    };

    // report is told the patch handled and the version the launcher left.
    PatchApplication(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides, RunStateReport& report);

    // Whether the patch of this file name is held back; it is the patch
    // handled from now on.
    bool PatchHeldBack(const std::string& patch);
    // The game's or its launcher's program that runs, told to the player;
    // empty when neither runs.
    std::string ProgramRunning();
    // patches: as their checks found them, held until the launcher runs.
    Result ApplyPatches(std::vector<HeldPatch> patches);

private:
    class SupervisionHost;

    // The refusal when the launcher may not start; none, and it is held
    // until it is started, when it may.
    std::optional<Result> LauncherMayStart();
    // Asks the player once per patch to start the launcher themselves.
    void TellToStartByHand();
    bool LauncherReachedTarget();
    RunOutcome CountApplication(bool applied);
    void ResetLauncherLog();
    // cut: the read stopped at its bound, more of the log may be unread.
    bool IsPatchingDone(bool& stoppedByLauncher, bool& restartAnnounced, bool& cut);

    const GameEntry& game_;
    UpdateRunMemory& memory_;
    const RunSides& sides_;
    RunStateReport& report_;
    std::string launcherPath_;
    std::string launcherLog_;
    // The patch this run handles, for the held-back count.
    std::string patch_;
    std::vector<HeldPatch> heldPatches_;
    bool asPlayer_ = false;
    // The launcher's lines shown in the log since shownSinceMs_.
    std::size_t shownLines_ = 0;
    std::uint64_t shownSinceMs_ = 0;
};
