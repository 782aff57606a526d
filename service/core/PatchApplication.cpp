/*
 * Takes one downloaded patch from the decision whether it may be applied to the counted result.
 * PatchHeldBack sets the patch that later calls name and count, so it has to run before
 * ApplyPatches. ApplyPatches asks LauncherMayStart how to start, empties the launcher's log,
 * starts the launcher and hands a SupervisionHost to LauncherSupervision::Run, whose passes call
 * back into IsPatchingDone. The flags of one supervision live in the host, while the log's read
 * position, the failure counts and the patches waiting for a player live in memory_, which
 * outlasts this object.
 */
#include "service/core/PatchApplication.h"

#include "base/PlatformError.h"
#include "base/PrintableText.h"
#include "service/core/ClientVersion.h"
#include "service/core/LauncherLogWatch.h"
#include "service/core/LauncherSupervision.h"
#include "game/LauncherTrust.h"
#include "service/core/LaunchWay.h"
#include "service/core/RunLog.h"
#include "service/core/VersionRules.h"
#include "xml/XmlException.h"

#include <istream>
#include <memory>
#include <utility>
#include <vector>

using namespace RunLog;

// The supervision's side effects: the launcher's process through the run's
// GameLauncher, its log through the run's watch, its moments in the log and in
// the player's messages.
class PatchApplication::SupervisionHost : public LauncherSupervision::Host {
public:
    // Keeps references only: the host lives on the stack of ApplyPatches, for the length of one
    // supervision.
    explicit SupervisionHost(PatchApplication& run) : run_(run), launcher_(run.sides_.launcher) {}

    bool WaitForLauncher(unsigned milliseconds) override { return launcher_.WaitForExit(milliseconds); }
    // The three flags go in by reference and are what the getters below answer from. The first two
    // carry over from pass to pass; logReadCut_ is set anew by each read.
    bool IsPatchingDone() override { return run_.IsPatchingDone(stoppedByLauncher_, restartAnnounced_, logReadCut_); }
    bool LogReadCut() const override { return logReadCut_; }
    bool RestartAnnounced() const override { return restartAnnounced_; }
    void ClearRestartAnnounced() override { restartAnnounced_ = false; }
    bool StoppedByLauncher() const override { return stoppedByLauncher_; }
    // Asked afresh at each call, so a stop that arrives during a wait or a pause is seen at the
    // supervision's next question.
    bool Terminated() const override { return run_.sides_.terminated(); }
    void Pause(unsigned milliseconds) override { launcher_.Pause(milliseconds); }
    bool FindRestartedLauncher() override { return launcher_.FindRestarted(); }
    void CloseLauncherWindows() override { launcher_.CloseWindows(); }

    void OnRestarted() override
    {
        // RUN_LOG hands back the text it logs, so the player's message and the log line are the
        // same words.
        run_.sides_.tell("The Quorvane patcher restarted",
                         RUN_LOG(kApplyPatches, Exe() + " restarted itself. Reconnecting..."));
    }
    void OnStopRequested() override
    {
        RUN_LOG(kApplyPatches, "Velmor is stopping. Asking " + Exe() + " to shutdown.");
    }
    void OnPatchingEnded() override
    {
        RUN_LOG(kApplyPatches, Exe() + " has stopped working. Asking it to shutdown gracefully.");
    }
    void OnLauncherClosed() override { RUN_LOG(kApplyPatches, Exe() + " has terminated"); }
    void OnLauncherLeftRunning(unsigned waitedMs) override
    {
        // Whole seconds of the time spent waiting. With the default timing, 60 waits of 10000 ms
        // reach the bound of 600000 and this says 600. A stop that arrives after 120000 ms finds
        // the shorter bound of 50000 already passed, and this says 120.
        RUN_LOG(kApplyPatches, Exe() + " did not close within " + std::to_string(waitedMs / 1000) +
                                   " seconds of close requests; it is left running");
    }
    void OnReconnectFailed() override
    {
        run_.sides_.tell("Reconnecting failed",
                         RUN_LOG(kApplyPatches, "Connecting to the restarted " + Exe() +
                                                    " failed. You need to kill it when it appears to be ready."));
    }
    // Logged only: ApplyPatches tells the player once the outcome is known.
    void OnEndedPrematurely() override { RUN_LOG(kApplyPatches, Exe() + " terminated prematurely"); }

private:
    std::string Exe() const { return run_.game_.LauncherExe(); }

    PatchApplication& run_;
    GameLauncher& launcher_;
    bool stoppedByLauncher_ = false;
    bool restartAnnounced_ = false;
    bool logReadCut_ = false;
};

// game, memory, sides and report are kept as references and must outlive this object; the two
// paths are built once here.
PatchApplication::PatchApplication(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides,
                                   RunStateReport& report)
    : game_(game),
      memory_(memory),
      sides_(sides),
      report_(report),
      launcherPath_(game.path + "\\" + game.LauncherExe()),
      launcherLog_(game.path + "\\" + game.launcher + ".log")
{
}

bool PatchApplication::PatchHeldBack(const std::string& patch)
{
    // Set before the check, so that a patch that is held back is also reported as the one handled.
    // The same name later forms the keys in memory_ and the target LauncherReachedTarget compares
    // with.
    patch_ = patch;
    report_.Handling(patch_);
    if (memory_.repeatedFailures.MayApply(game_.name, patch_))
        return false;
    RUN_LOG(kExecute, patch_ + " failed " + std::to_string(RepeatedFailures::kLimit) + " times in a row for " +
                          game_.name + ": not downloaded or applied again");
    return true;
}

// By name, unlike the launcher a run follows: any running program of either
// name only holds the patching back, which errs on the safe side, and the
// game's program need not lie in the game's folder itself.
std::string PatchApplication::ProgramRunning()
{
    const std::string launcherExe = game_.LauncherExe();
    const bool launcherRuns = sides_.launcher.ProgramRunning(launcherExe);
    // The launcher is asked about first and named when both run; the game's program is looked for
    // only when the launcher does not run.
    if (!launcherRuns && !sides_.launcher.ProgramRunning(game_.exe))
        return std::string();
    const std::string running = launcherRuns ? launcherExe : game_.exe;
    sides_.tell("Restart " + game_.name,
                "I can't patch while " + running + " is running. Restart " + game_.name + " to start the patching.");
    return running;
}

PatchApplication::Result PatchApplication::ApplyPatches(std::vector<HeldPatch> patches)
{
    // Taking the patches over keeps their files open through the checks below. A return before the
    // launcher is started leaves them held by this object.
    heldPatches_ = std::move(patches);
    // Without conditions nothing holds the launcher back. A wait for the hours is no failure, so
    // it returns without CountApplication and brings the patch no closer to being held back.
    if (sides_.conditions && sides_.conditions->ForLauncher() != DownloadConditions::Hold::None) {
        const std::string reason = sides_.conditions->Reason(DownloadConditions::Hold::Hours);
        RUN_LOG(kExecute, "The patch for " + game_.name + " waits in Updates: " + reason);
        memory_.hoursWaits[game_.name] = sides_.conditions->HoursBegin();
        return {RunOutcome::PatchWaiting, "Downloaded: the launcher applies it when " + reason};
    }
    // The log is emptied and read with the service's rights: never through a
    // link that leads out of the game's folder.
    const std::string logRefusal = sides_.folder.ExistingRefusal(launcherLog_);
    // An empty refusal means the log may be used. A refusal ends the run before the launcher is
    // held or started, and does not count against the patch.
    if (!logRefusal.empty()) {
        sides_.tell("Patching failed", RUN_LOG(kApplyPatches, "The launcher's log cannot be used: " + logRefusal));
        return {RunOutcome::LauncherLogUnusable, logRefusal};
    }
    if (const std::optional<Result> refused = LauncherMayStart())
        return *refused;
    // Until the launcher is let go: the machine must not sleep through the patching.
    const AwakeHold awake(sides_.keepAwake);
    // Must come before the start: a completion marker left from an earlier run would otherwise be
    // read in the first pass and end the supervision while the launcher is still patching.
    ResetLauncherLog();
    RUN_LOG(kApplyPatches, "Starting " + launcherPath_);
    // The open files pass to the launcher only now, since LauncherMayStart still needed the list
    // to judge the rights on them.
    for (HeldPatch& held : heldPatches_)
        sides_.launcher.HoldPatch(std::move(held.open));
    heldPatches_.clear();
    const GameLauncher::Started start = sides_.launcher.Start(asPlayer_);
    // From here the launcher that runs is the run's, no player's.
    if (sides_.following)
        sides_.following(game_.LauncherExe());
    // As the player it was looked for once; what it applies comes now.
    memory_.waitingForPlayer.erase(UpdateRunMemory::PatchKey(game_.name, patch_));
    // Tested before the general failure below, because this one is not the patch's fault and must
    // not be counted. The patch's key is already out of waitingForPlayer, so a later run's
    // HoldWaitingPatch leaves the file for the launcher the player starts.
    if (!start.started && asPlayer_ && start.error == GameLauncher::kElevationRequired) {
        RUN_LOG(kApplyPatches, launcherPath_ + " asks for an administrator's rights, which Velmor does not give it: "
                                               "the patch waits for the player to start it");
        TellToStartByHand();
        return {RunOutcome::PatchWaiting,
                game_.LauncherExe() + " asks for an administrator's rights: start it yourself to patch the game"};
    }
    if (!start.started) {
        sides_.tell("Patching failed", RUN_LOG(kApplyPatches, "Failed to start patching using " + launcherPath_ +
                                                                  ". GetLastError=" + std::to_string(start.error)));
        // The outcome becomes a Result with an empty detail; the player has already been told the
        // reason.
        return CountApplication(false);
    }
    // With no process to wait on, the supervision cannot run, so this returns before it and counts
    // as a failed application.
    if (!start.followed) {
        sides_.tell("Patching failed",
                    RUN_LOG(kApplyPatches, "Started " + launcherPath_ +
                                               ", but the shell gave no process and no running " +
                                               game_.LauncherExe() +
                                               " was found: the patching is not followed. Please check " +
                                               launcherLog_));
        return CountApplication(false);
    }
    if (!start.handedOver)
        RUN_LOG(kApplyPatches,
                "The shell gave no process for " + launcherPath_ + ": following the running " + game_.LauncherExe());
    sides_.tell("Patching", RUN_LOG(kApplyPatches, "Starting to patch " + game_.name));

    // Run gets the default LauncherTiming. IsPatchingDone takes its passMs from the same defaults,
    // so other timing given here has to be given there too.
    SupervisionHost host(*this);
    const LauncherSupervision::Outcome supervised = LauncherSupervision::Run(host);
    sides_.launcher.Release();
    // An empty name takes back the one given at the start: the run no longer follows a launcher.
    if (sides_.following)
        sides_.following(std::string());

    const std::string launcherExe = game_.LauncherExe();
    switch (supervised) {
    case LauncherSupervision::Outcome::Aborted:
        // The service's own stop, no fault of the patch: not counted.
        sides_.tell("Patching aborted", RUN_LOG(kApplyPatches, "Velmor is terminating as requested by user"));
        return RunOutcome::PatchingAborted;
    // Not logged again: the supervision has already logged either the failed reconnection or the
    // early end.
    case LauncherSupervision::Outcome::EndedWithoutMarker:
        sides_.tell("Patching failed",
                    launcherExe + " seems to have terminated without finalizing the patching. Please check " +
                        launcherLog_);
        return CountApplication(false);
    case LauncherSupervision::Outcome::StoppedByLauncher:
        sides_.tell("Patching failed", RUN_LOG(kApplyPatches, "Update process stopped by " + launcherExe +
                                                                  " itself. Please check " + launcherLog_));
        return CountApplication(false);
    case LauncherSupervision::Outcome::Done:
        break;
    }
    // Done is only what the launcher's log claims. When the installed version disagrees,
    // LauncherReachedTarget has told the player why, and only the counting is left.
    if (!LauncherReachedTarget())
        return CountApplication(false);
    sides_.tell("Patching done",
                RUN_LOG(kApplyPatches, "The patching of " + game_.name + " is done. You can now start playing."));
    return CountApplication(true);
}

// An empty optional means go: the launcher stays held and asPlayer_ says how to start it. A failed
// hold counts as a failed application, while a refusal over trust or a missing player does not,
// since trying again later may end differently.
std::optional<PatchApplication::Result> PatchApplication::LauncherMayStart()
{
    GameLauncher& launcher = sides_.launcher;
    unsigned long error = 0;
    try {
        // Held before its rights are read, so that the file judged below is the file started
        // later.
        if (!launcher.Hold(error)) {
            // Missing, or held by a program that may be changing it.
            sides_.tell("Patching failed", RUN_LOG(kApplyPatches, "Failed to start patching using " + launcherPath_ +
                                                                      ". GetLastError=" + std::to_string(error)));
            return Result(CountApplication(false));
        }
    } catch (const PlatformError& refusal) {
        sides_.tell("Patching failed",
                    RUN_LOG(kApplyPatches, std::string("The launcher cannot be started: ") + refusal.what()));
        return Result(CountApplication(false));
    }

    std::vector<LauncherTrust::Guard> guards = LauncherTrust::GuardsOf(game_.path, launcherPath_);
    // The patches are guarded like the launcher itself: a launcher nobody can change would still
    // apply whatever others had written into a patch.
    for (const HeldPatch& held : heldPatches_) {
        guards.emplace_back();
        guards.back().path = held.file;
    }
    // Fills in the guards, so it has to come before the trust is built from them.
    launcher.ReadRights(guards);
    const LauncherTrust trust(guards, game_.TrustsLauncher());
    for (const std::string& notice : trust.Notices())
        RUN_LOG(kReportChangeable, notice);
    LaunchWay::Player player;
    // The player at the console is looked up only when the trust calls for one; otherwise
    // LaunchWay gets an empty Player.
    if (LaunchWay::NeedsPlayer(trust))
        player = launcher.ConsolePlayer({game_.path, LauncherTrust::UpdatesFolder(game_.path)});
    const LaunchWay way(trust, player);
    const std::string line = way.LogLine(launcherPath_);
    asPlayer_ = way.Decided() == LaunchWay::Way::AsPlayer;
    if (way.Decided() == LaunchWay::Way::AsService || asPlayer_) {
        if (!line.empty())
            RUN_LOG(kApplyPatches, line);
        return std::nullopt;
    }
    // Nothing will be started on the ways left, so the hold must not keep others from the
    // launcher.
    launcher.Release();
    RUN_LOG(kApplyPatches, line);
    if (way.Decided() != LaunchWay::Way::WaitForPlayer)
        return Result(RunOutcome::LauncherNotTrusted, way.Detail());
    // This key makes HoldWaitingPatch take up the file again in a later run. Without it, a patch
    // already lying in Updates is left to the launcher.
    memory_.waitingForPlayer.insert(UpdateRunMemory::PatchKey(game_.name, patch_));
    return Result(RunOutcome::PatchWaiting, way.Detail());
}

void PatchApplication::TellToStartByHand()
{
    // insert reports true only when the key is new, so repeated checks of the same patch do not
    // repeat the message.
    if (memory_.untrustedLaunchersTold.insert(UpdateRunMemory::PatchKey(game_.name, patch_)).second)
        sides_.tell("Start " + game_.LauncherExe() + " by hand",
                    patch_ + " for " + game_.name + " is downloaded, but Velmor did not start " + launcherPath_ +
                        ": accounts that are not administrators can change it or a folder it lies in, and it would run "
                        "with the system's rights. Please start " + game_.LauncherExe() + " yourself to patch " +
                        game_.name + ".");
}

// A launcher may report success and leave the game as it was: the next check
// would then fetch and hand over the same patch again, without end.
bool PatchApplication::LauncherReachedTarget()
{
    const std::string launcherExe = game_.LauncherExe();
    std::string installedVer;
    try {
        installedVer = ReadClientVersion(sides_.folder, game_);
    } catch (const XmlException& error) {
        sides_.tell("Patching failed", RUN_LOG(kApplyPatches, launcherExe + " reported success, but the version of " +
                                                                  game_.name + " could not be read: " + error.message));
        return false;
    }
    // Reported before the comparison, so the version shown is the one really installed even when
    // the patch missed its target.
    report_.Installed(installedVer);
    if (ReachedPatchTarget(patch_, installedVer))
        return true;
    sides_.tell("Patching failed", RUN_LOG(kApplyPatches, launcherExe + " reported success, but " + game_.name +
                                                              " is still at version " + installedVer +
                                                              " instead of the one " + patch_ + " leads to"));
    return false;
}

RunOutcome PatchApplication::CountApplication(bool applied)
{
    // Successes and failures both go through here, under the same game and patch names that
    // PatchHeldBack asks about. A true answer means the limit is reached, and the player is told
    // to take over.
    if (memory_.repeatedFailures.Record(game_.name, patch_, applied)) {
        const std::string launcherExe = game_.LauncherExe();
        sides_.tell("Start " + launcherExe + " by hand",
                    RUN_LOG(kApplyPatches, patch_ + " could not be applied to " + game_.name + " " +
                                               std::to_string(RepeatedFailures::kLimit) +
                                               " times in a row. Velmor will not try it again; please start " +
                                               launcherExe + " by hand to patch " + game_.name + "."));
    }
    return applied ? RunOutcome::PatchingDone : RunOutcome::PatchingFailed;
}

void PatchApplication::ResetLauncherLog()
{
    // Emptied through the folder's checks, so that no link swapped in is
    // followed; an existing log only once its open file lies in the folder.
    bool emptied = false;
    // The file Create returns is dropped at once, which closes it before the launcher starts
    // writing. A failure does not stop the patching; it only leaves emptied false.
    try {
        sides_.folder.Create(launcherLog_);
        emptied = true;
    } catch (const PlatformError&) {
    }
    // The read position outlasts a run, so it has to be fitted to the log before the first pass,
    // whether or not the emptying worked.
    PlaceAfterLauncherLogReset(emptied, launcherLog_, memory_.launcherLogReadPos);
}

// True once a line that ends the patching was read. stoppedByLauncher is set here but never
// cleared, so an error followed by a completion still ends as stopped. restartAnnounced keeps its
// value between calls until a marker, or a refused log, changes it.
bool PatchApplication::IsPatchingDone(bool& stoppedByLauncher, bool& restartAnnounced, bool& cut)
{
    // Opened and checked once per pass and read once, within the read's
    // bounds: a log that grows faster than it is read must not keep the pass
    // from ending, nor a stop of the service from being noticed.
    cut = false;
    std::unique_ptr<std::istream> log;
    try {
        log = sides_.folder.OpenToRead(launcherLog_);
    } catch (const PlatformError& refusal) {
        // Replaced by a link meanwhile: the patching ends as failed.
        RUN_LOG(kIsPatchingDone, std::string("The log is not read: ") + refusal.what());
        stoppedByLauncher = true;
        // Run looks for a restarted launcher even after a finished read if one is still announced;
        // clearing this spares it the 20 second pause.
        restartAnnounced = false;
        return true;
    }
    // No log yet is no failure: the launcher may not have written one, and the next pass looks
    // again.
    if (!log)
        return false;
    const LauncherLogRead read = ReadLauncherLog(*log, memory_.launcherLogReadPos, sides_.terminated, sides_.steadyMs);
    if (read.seekFailed) {
        RUN_LOG(kIsPatchingDone, "fseek(" + std::to_string(read.failedPosition) + ") failed (errno=" +
                                     std::to_string(read.seekErrno) + "), starting from zero.");
        // cut is still false here, so the next pass waits its full time before it reads again.
        return false;
    }
    if (read.replaced)
        RUN_LOG(kIsPatchingDone, "The log is shorter than its read position, reading it from its start.");
    cut = read.cut;
    bool done = false;
    // Reads that follow each other at once show no more lines in all than
    // one read a pass did: a launcher that writes without pause must not push
    // the service's own history out of its log faster.
    const std::uint64_t now = sides_.steadyMs();
    // A new allowance of lines begins once a pass's length has gone by. If the last began at
    // 50000, a read at 53000 goes on with the lines already counted, and one at 60000 starts from
    // zero.
    if (now - shownSinceMs_ >= LauncherTiming().passMs) {
        shownSinceMs_ = now;
        shownLines_ = 0;
    }
    // Starts with the lines the reader itself left out; those over the allowance are added below.
    long long unshown = read.unshown;
    for (const LauncherLogLine& line : read.lines) {
        // Whoever writes the launcher's log must not forge lines of ours,
        // or fill our log with one line.
        const std::string text = PrintableExcerpt(line.text);
        // Lines that end the patching are logged even when the allowance is used up, as they
        // explain the outcome. A restart line has no such privilege, but still takes effect in the
        // switch below.
        const bool ends = line.marker == LauncherLogMarker::Complete || line.marker == LauncherLogMarker::Stopped ||
                          line.marker == LauncherLogMarker::Error;
        const bool shown = ends || shownLines_ < kLauncherLogLinesPerRead;
        if (shown) {
            ++shownLines_;
            RUN_LOG(kIsPatchingDone, ">" + text + "<");
            if (line.marker != LauncherLogMarker::None)
                RUN_LOG(kIsPatchingDone, text);
        } else {
            ++unshown;
        }
        // Runs for shown and unshown lines alike: the limit is on what is logged, not on what is
        // obeyed.
        switch (line.marker) {
        case LauncherLogMarker::Complete:
            done = true;
            // The end overrides a restart announced earlier, so Run does not search for a launcher
            // that has finished.
            restartAnnounced = false;
            break;
        case LauncherLogMarker::Stopped:
        case LauncherLogMarker::Error:
            done = true;
            restartAnnounced = false;
            stoppedByLauncher = true;
            break;
        case LauncherLogMarker::Restart:
            restartAnnounced = true;
            break;
        case LauncherLogMarker::None:
            break;
        }
    }
    if (unshown > 0)
        RUN_LOG(kIsPatchingDone, std::to_string(unshown) + " more lines of the log were read but are not shown");
    // False together with a cut read makes Run go straight into the next pass, and keeps it from
    // taking an ended launcher as finished while its last lines are unread.
    return done;
}
