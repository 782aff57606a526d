#include "service/core/UpdateRun.h"

#include "base/NumberText.h"
#include "base/PlatformError.h"
#include "base/PrintableText.h"
#include "base/UserMessage.h"
#include "service/core/LauncherLogWatch.h"
#include "service/core/DownloadProgress.h"
#include "service/core/PatchFileSink.h"
#include "service/core/PatchSelection.h"
#include "service/core/PatchTransfer.h"
#include "service/core/ResumeRecord.h"
#include "http/HttpUrl.h"
#include "http/RetryAfter.h"
#include "service/core/RunLog.h"
#include "service/core/VersionRules.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <functional>
#include <cstdint>
#include <istream>
#include <utility>

using namespace RunLog;


// The supervision's side effects: the launcher's process through the run's
// Launcher, its log through the run's watch, its moments in the log and in
// the player's messages.
class UpdateRun::SupervisionHost : public LauncherSupervision::Host {
public:
    explicit SupervisionHost(UpdateRun& run) : run_(run), launcher_(run.sides_.launcher) {}

    bool WaitForLauncher(unsigned milliseconds) override { return launcher_.WaitForExit(milliseconds); }
    bool IsPatchingDone() override { return run_.IsPatchingDone(stoppedByLauncher_, restartAnnounced_, logReadCut_); }
    bool LogReadCut() const override { return logReadCut_; }
    bool RestartAnnounced() const override { return restartAnnounced_; }
    void ClearRestartAnnounced() override { restartAnnounced_ = false; }
    bool StoppedByLauncher() const override { return stoppedByLauncher_; }
    bool Terminated() const override { return run_.sides_.terminated(); }
    void Pause(unsigned milliseconds) override { launcher_.Pause(milliseconds); }
    bool FindRestartedLauncher() override { return launcher_.FindRestarted(); }
    void CloseLauncherWindows() override { launcher_.CloseWindows(); }

    void OnRestarted() override
    {
        run_.Tell("The Quorvane patcher restarted",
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
        RUN_LOG(kApplyPatches, Exe() + " did not close within " + std::to_string(waitedMs / 1000) +
                                   " seconds of close requests; it is left running");
    }
    void OnReconnectFailed() override
    {
        run_.Tell("Reconnecting failed",
             RUN_LOG(kApplyPatches, "Connecting to the restarted " + Exe() +
                                        " failed. You need to kill it when it appears to be ready."));
    }
    void OnEndedPrematurely() override { RUN_LOG(kApplyPatches, Exe() + " terminated prematurely"); }

private:
    std::string Exe() const { return run_.game_.LauncherExe(); }

    UpdateRun& run_;
    UpdateRun::Launcher& launcher_;
    bool stoppedByLauncher_ = false;
    bool restartAnnounced_ = false;
    bool logReadCut_ = false;
};

UpdateRun::UpdateRun(const GameEntry& game, UpdateRunMemory& memory, const Sides& sides)
    : game_(game), memory_(memory), sides_(sides), checkTime_(sides.now())
{
    feedBase_ = game_.patchInfoUrl;
    if (feedBase_.empty() || feedBase_.back() != '/')
        feedBase_ += '/';
    updatesDir_ = game_.path + "\\Updates";
    launcherPath_ = game_.path + "\\" + game_.LauncherExe();
    launcherLog_ = game_.path + "\\" + game_.launcher + ".log";
    launcherConfig_ = game_.path + "\\" + game_.launcher + ".cfg";
    installedVer_ = ReadClientVersion();
}

std::string UpdateRun::ReadClientVersion()
{
    // Players may write the game's folder: the service reads the file it
    // checked, never one a link leads to.
    std::unique_ptr<std::istream> file;
    try {
        file = sides_.folder.OpenToRead(launcherConfig_);
    } catch (const PlatformError& refusal) {
        throw XmlException(0, std::string("The launcher's configuration is not read: ") + refusal.what());
    }
    if (!file)
        throw XmlException(0, "Could not open file");
    XmlElement launcherConfig;
    launcherConfig.load(*file);
    return launcherConfig.getChild("info")->getChild("client_ver")->getValue();
}

void UpdateRun::SaveState()
{
    try {
        installedVer_ = ReadClientVersion();
    } catch (const XmlException&) {
        // The version the run started with is the last one known.
    }
    GameState state = StateNow();
    state.outcome = RunOutcomeText(outcome_);
    state.detail = detail_;
    Publish(state);
}

GameState UpdateRun::StateNow() const
{
    GameState state;
    state.name = game_.name;
    state.installedVersion = installedVer_;
    state.lastCheck = checkTime_;
    state.patch = patch_;
    try {
        state.nextCheck = ReadNumber64(game_.time.c_str());
    } catch (const XmlException&) {
        // An entry that never merged has no due time.
    }
    // A paused download goes on at once, after the other games' checks.
    if (outcome_ == RunOutcome::DownloadPaused)
        state.nextCheck = sides_.now();
    // The schedule will honour a server's wait that lies beyond the interval.
    const auto begins = memory_.hoursWaits.find(game_.name);
    if (begins != memory_.hoursWaits.end() && begins->second < state.nextCheck)
        state.nextCheck = begins->second;
    const auto wait = memory_.serverWaits.find(game_.name);
    if (wait != memory_.serverWaits.end() && wait->second > state.nextCheck)
        state.nextCheck = wait->second;
    return state;
}

void UpdateRun::Publish(const GameState& state)
{
    memory_.gameStates.Record(state);
    // Once per run: a disk that refuses it now refuses it every 2 s.
    if (!memory_.gameStates.Save(sides_.stateFile) && !stateUnwritable_) {
        stateUnwritable_ = true;
        RUN_LOG(kDoTerminate, "Could not write " + sides_.stateFile);
    }
}

void UpdateRun::Tell(const std::string& caption, const std::string& text)
{
    // The box is on top of every window: over a game played in full screen
    // it would take the game out of it. The log has the line already.
    bool played = false;
    try {
        played = sides_.playing && sides_.playing(supervising_ ? game_.LauncherExe() : std::string());
    } catch (const std::exception&) {
        // The process list could not be read: the player is told as ever.
    }
    if (played) {
        memory_.keptMessages.Keep(game_.name, caption, text);
        return;
    }
    // What was kept for the game is older than this: shown later, it would
    // contradict it.
    memory_.keptMessages.Forget(game_.name);
    SendUserMessage(caption, text, false);
}

// The state file follows the download while it runs, at most every 2 s.
void UpdateRun::ReportProgress(long long held, long long total)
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

void UpdateRun::Execute()
{
    RUN_LOG(kExecute, "Checking for patches for " + game_.name);
    PatchSelection selection;
    try {
        selection = ValidPatches();
    } catch (const std::exception& error) {
        RUN_LOG(kExecute, "Could not download " + feedBase_ + "rss/: " + error.what());
        outcome_ = RunOutcome::FeedNotRead;
        detail_ = error.what();
        return;
    }

    bool downloaded = false;
    for (const std::string& url : selection.urls) {
        if (sides_.terminated())
            break;
        if (PatchHeldBack(url)) {
            outcome_ = RunOutcome::PatchHeldBack;
            detail_ = "It failed " + std::to_string(RepeatedFailures::kLimit) +
                      " times in a row: start the game's launcher yourself to patch it";
            continue;
        }
        switch (DownloadPatch(url, selection.expected)) {
        case Download::Whole: downloaded = true; break;
        case Download::Failed: outcome_ = RunOutcome::DownloadFailed; break;
        case Download::NoSpace: outcome_ = RunOutcome::NotEnoughSpace; break;
        case Download::Paused:
            outcome_ = RunOutcome::DownloadPaused;
            detail_ = "It goes on right after the other games' checks";
            break;
        case Download::Waiting:
            outcome_ = RunOutcome::PatchWaiting;
            detail_ = "Downloaded in an earlier check: the launcher applies it when you start the game";
            break;
        case Download::Held: break;
        case Download::None: break;
        }
    }

    if (sides_.terminated() || !downloaded)
        return;
    const std::string running = ProgramRunning();
    if (!running.empty()) {
        outcome_ = RunOutcome::PatchWaiting;
        detail_ = running + " was running: the launcher applies the patch when you start the game";
        return;
    }
    if (sides_.conditions && sides_.conditions->ForLauncher() != DownloadConditions::Hold::None) {
        const std::string reason = sides_.conditions->Reason(DownloadConditions::Hold::Hours);
        RUN_LOG(kExecute, "The patch for " + game_.name + " waits in Updates: " + reason);
        outcome_ = RunOutcome::PatchWaiting;
        detail_ = "Downloaded: the launcher applies it when " + reason;
        WaitForHours();
        return;
    }
    outcome_ = ApplyPatches();
}

// The size of a DER signature on P-256 is at most 72 bytes: a bound far
// above it keeps a server from sending more.
constexpr long long kMaxSignatureBytes = 1024;

PatchSelection UpdateRun::ValidPatches()
{
    try {
        const std::string feedUrl = feedBase_ + "rss/";
        HttpRequestOptions options;
        options.ifChanged = memory_.keptFeeds.ValidatorsFor(game_.name, feedUrl);
        const HttpTextAnswer answer = sides_.http.GetText(feedUrl, options);
        if (answer.notModified)
            RUN_LOG(kGetValidPatches, "The feed of " + game_.name + " is unchanged, using the kept copy");
        const KeptFeeds::Feed kept = memory_.keptFeeds.Settle(game_.name, feedUrl, answer);
        // A kept copy is checked again too: the key may have come or changed
        // since it was fetched.
        if (sides_.signature)
            CheckFeedSignature(kept.bytes);
        XmlElement feed;
        feed.parse(kept.text);
        const PatchSelection selection =
            SelectPatches(feed, normalizeVersion(installedVer_), IsHttpsUrl(feedUrl), sides_.signature != nullptr);
        for (const PassedOverPatch& patch : selection.passedOver)
            RUN_LOG(kGetValidPatches, "Patch passed over, " + patch.reason + ": " + PrintableExcerpt(patch.fileName) +
                                          " (" + PrintableExcerpt(patch.title) + ")");
        return selection;
    } catch (const XmlException& error) {
        throw XmlException(error.code, RUN_LOG(kGetValidPatches, "XmlException: " + error.message));
    } catch (const std::exception& error) {
        if (const HttpError* answer = dynamic_cast<const HttpError*>(&error))
            NoteServerWait(*answer);
        RUN_LOG(kGetValidPatches, std::string("Exception: ") + error.what());
        throw PlatformError(error.what());
    } catch (...) {
        throw PlatformError(RUN_LOG(kGetValidPatches, "xmlRss parsing failed"));
    }
}

// Throws PlatformError, naming the signature, unless the publisher signed
// exactly these bytes.
void UpdateRun::CheckFeedSignature(const std::string& feedBytes)
{
    std::string signature;
    try {
        HttpRequestOptions options;
        options.textLimit = kMaxSignatureBytes;
        signature = sides_.http.GetText(feedBase_ + "rss.sig", options).bytes;
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("the feed's signature could not be fetched: ") + error.what());
    }
    bool signedByPublisher = false;
    try {
        signedByPublisher = sides_.signature->Verify(feedBytes, signature);
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("the feed's signature could not be checked: ") + error.what());
    }
    if (!signedByPublisher)
        throw PlatformError("the feed's signature does not verify with the publisher's key");
}

bool UpdateRun::PatchHeldBack(const std::string& url)
{
    patch_ = PatchFileName(url);
    if (memory_.repeatedFailures.MayApply(game_.name, patch_))
        return false;
    RUN_LOG(kExecute, patch_ + " failed " + std::to_string(RepeatedFailures::kLimit) + " times in a row for " +
                          game_.name + ": not downloaded or applied again");
    return true;
}

// Whole when the whole patch lies in Updates under its final name (or, had
// the rename failed, under its temporary one); Waiting when it lay there
// already; None when the run was stopped.
UpdateRun::Download UpdateRun::DownloadPatch(const std::string& url, const PatchExpected& expected)
{
    const std::string fileName = PatchFileName(url);
    const std::string finalFile = updatesDir_ + "\\" + fileName;
    const std::string tempFile = finalFile + ".download";
    GameFolder& folder = sides_.folder;
    if (folder.Exists(finalFile))
        return Download::Waiting;

    if (sides_.conditions) {
        const DownloadConditions::Hold hold = sides_.conditions->ForDownload();
        if (hold != DownloadConditions::Hold::None)
            return HoldDownload(hold, fileName, folder.Exists(tempFile));
    }

    unsigned long renameError = 0;
    bool lacksSpace = false;
    downloadEnds_ = sides_.now() + kDownloadSecondsPerRun;
    heldBy_ = DownloadConditions::Hold::None;
    try {
        // Bytes of another version than the server's are dropped and the
        // patch fetched again from its start, once.
        Fetch fetched = FetchPatch(url, expected, fileName, tempFile, true, lacksSpace);
        if (fetched == Fetch::Changed) {
            RUN_LOG(kExecute, "The patch " + fileName + " changed on the server: its download starts over");
            fetched = FetchPatch(url, expected, fileName, tempFile, false, lacksSpace);
            if (fetched == Fetch::Changed)
                throw PlatformError("The patch changed on the server during its download");
        }
        if (fetched == Fetch::Stopped)
            return Download::None;
        if (fetched == Fetch::Paused && heldBy_ != DownloadConditions::Hold::None) {
            const char* ends = heldBy_ == DownloadConditions::Hold::Hours ? "the download hours end"
                               : heldBy_ == DownloadConditions::Hold::Battery ? "the machine runs on battery"
                                                                              : "the connection is metered";
            RUN_LOG(kExecute, "Download paused: " + fileName + ": " + ends + "; it goes on when " +
                                  (heldBy_ == DownloadConditions::Hold::Hours ? "the download hours begin again"
                                                                              : "that ends"));
            return HoldDownload(heldBy_, fileName, true);
        }
        if (fetched == Fetch::Paused) {
            RUN_LOG(kExecute, "Download paused: " + fileName + " has had " +
                                  std::to_string(kDownloadSecondsPerRun / 60) +
                                  " minutes in this check; it goes on after the other games' checks");
            memory_.pausedDownloads.insert(game_.name);
            return Download::Paused;
        }
        // The rename must not carry the file out through a link put in
        // place meanwhile.
        renameError = folder.RenameInside(tempFile, fileName);
        if (renameError == 0)
            DropRecord(tempFile);
    } catch (const PlatformError& error) {
        RUN_LOG(kExecute, std::string("Download failed: ") + error.what());
        // A full disk stays full for a while: the player hears of it once
        // per patch, not at every check.
        if (!lacksSpace || memory_.lowSpaceTold.insert(game_.name + "\n" + fileName).second)
            Tell("Download failed", fileName + "\r\n" + error.what());
        detail_ = error.what();
        return lacksSpace ? Download::NoSpace : Download::Failed;
    }

    if (renameError != 0) {
        RUN_LOG(kExecute, fileName + " downloaded, but could not be renamed");
        Tell("File downloaded", "Could not rename\r\n" + tempFile + "\r\nto\r\n" + finalFile + "\r\nError=" +
                                    std::to_string(renameError));
    }
    return Download::Whole;
}

UpdateRun::Download UpdateRun::HoldDownload(DownloadConditions::Hold hold, const std::string& fileName, bool paused)
{
    const std::string reason = sides_.conditions->Reason(hold);
    if (!paused)
        RUN_LOG(kExecute, "The download of " + fileName + " waits: " + reason);
    outcome_ = paused ? RunOutcome::DownloadPaused : RunOutcome::PatchWaiting;
    detail_ = "The download waits: " + reason;
    if (hold == DownloadConditions::Hold::Hours)
        WaitForHours();
    return Download::Held;
}

void UpdateRun::WaitForHours()
{
    memory_.hoursWaits[game_.name] = sides_.now() + sides_.conditions->SecondsUntilHours();
}

// Whole when the temporary file holds the whole patch, of one version, and,
// from a signed feed, the very bytes it names. Throws PlatformError when it
// does not.
UpdateRun::Fetch UpdateRun::FetchPatch(const std::string& url, const PatchExpected& expected,
                                       const std::string& fileName, const std::string& tempFile, bool mayResume,
                                       bool& lacksSpace)
{
    GameFolder& folder = sides_.folder;
    std::unique_ptr<OpenFile> file;
    long long held = 0;
    HttpRequestOptions options;
    options.rateLimit = sides_.downloadRate;
    ResumeRecord kept;
    std::unique_ptr<PatchDigest> digest;
    if (expected.size >= 0)
        digest = sides_.newDigest();
    if (mayResume && folder.Exists(tempFile)) {
        if (ReadRecord(tempFile, kept) && kept.MayResume()) {
            RUN_LOG(kExecute, "Continuing download: " + PrintableExcerpt(url));
            Tell("Continuing download", fileName);
            // Read before the file is opened to append, which lets nobody
            // else write it meanwhile.
            const long long digested = digest ? DigestHeld(*digest, tempFile) : 0;
            file = folder.Resume(tempFile);
            held = file->Size();
            if (digest && digested != held)
                throw PlatformError("The bytes held in " + fileName + " changed while they were read");
            options.range = "bytes=" + std::to_string(held) + "-";
            options.ifRange = kept.IfRange();
        } else {
            RUN_LOG(kExecute, "Nothing tells which version of the patch " + fileName +
                                  " the bytes held are of: its download starts over");
        }
    }
    if (!file) {
        RUN_LOG(kExecute, "Downloading new patch: " + PrintableExcerpt(url));
        Tell("Downloading new patch", fileName);
        file = folder.Create(tempFile);
    }
    PatchFileSink::Hooks hooks;
    hooks.keep = [this, &tempFile](const ResumeRecord& record) { KeepRecord(tempFile, record); };
    hooks.probe = [this, &url](const ResumeRecord& record, HttpHead& head) { return Probe(url, record, head); };
    hooks.timeUp = [this] {
        if (sides_.conditions)
            heldBy_ = sides_.conditions->WhileDownloading();
        return heldBy_ != DownloadConditions::Hold::None || sides_.now() >= downloadEnds_;
    };
    hooks.progress = [this](long long bytesHeld, long long total) { ReportProgress(bytesHeld, total); };
    progress_.reset();
    PatchFileSink sink(folder, file, tempFile, updatesDir_, held, kept, expected.size, digest.get(), std::move(hooks));
    bool heldAll = false;
    try {
        const AwakeHold awake(sides_.keepAwake);
        sides_.http.Get(url, sink, options);
    } catch (const PlatformError& error) {
        // A range that starts at the end of the file: what is held may
        // be the whole patch, which must not fail at every run. The file
        // is judged below like any other.
        if (sink.Paused())
            return Fetch::Paused;
        if (sink.SizeMismatch()) {
            DiscardFile(file, tempFile);
            throw;
        }
        lacksSpace = sink.LacksSpace();
        const HttpError* answer = dynamic_cast<const HttpError*>(&error);
        heldAll = answer && answer->status() == 416 && held > 0;
        if (!heldAll && !sink.Changed()) {
            if (answer)
                NoteServerWait(*answer);
            throw;
        }
    }
    if (sides_.terminated())
        return Fetch::Stopped;
    long long total = sink.Begun() ? sink.Total() : -1;
    if (!sink.Changed() && total < 0) {
        // Only the version the bytes are of may tell their size.
        HttpHead probe;
        if (Probe(url, sink.Record(), probe)) {
            if (!sink.Record().Matches(probe)) {
                DiscardFile(file, tempFile);
                return Fetch::Changed;
            }
            total = AnnouncedFileSize(probe.status, probe.contentLength, probe.contentRange);
        }
    }
    if (sink.Changed()) {
        DiscardFile(file, tempFile);
        return Fetch::Changed;
    }
    const PatchVerdict verdict = sink.Transfer().Finish(file->Size(), total);
    if (!verdict.whole) {
        if (!verdict.keep)
            DiscardFile(file, tempFile);
        throw PlatformError(verdict.reason);
    }
    if (digest) {
        const char* refusal = nullptr;
        if (file->Size() != expected.size)
            refusal = "the patch's size is not the one the signed feed names";
        else if (digest->Final() != expected.sha256)
            refusal = "the patch's SHA-256 is not the one the signed feed names";
        if (refusal) {
            DiscardFile(file, tempFile);
            throw PlatformError(refusal);
        }
    }
    if (heldAll)
        RUN_LOG(kExecute, fileName + " was complete already");
    return Fetch::Whole;
}

void UpdateRun::DiscardFile(std::unique_ptr<OpenFile>& file, const std::string& tempFile)
{
    file->Discard();
    file.reset();
    DropRecord(tempFile);
}

// The bytes the file holds now, read through the folder's checks: what the
// launcher would apply, whatever was written before. Their count.
long long UpdateRun::DigestHeld(PatchDigest& digest, const std::string& tempFile)
{
    const std::unique_ptr<std::istream> in = sides_.folder.OpenToRead(tempFile);
    if (!in)
        throw PlatformError("The bytes held in " + tempFile + " could not be read");
    std::vector<char> buffer(64 * 1024);
    long long count = 0;
    while (*in) {
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::size_t got = static_cast<std::size_t>(in->gcount());
        digest.Update(buffer.data(), got);
        count += static_cast<long long>(got);
    }
    return count;
}

// The record lies beside the temporary file, and like it is written and read
// only through the folder's checks.
std::string UpdateRun::RecordFile(const std::string& tempFile)
{
    return tempFile + ".record";
}

bool UpdateRun::ReadRecord(const std::string& tempFile, ResumeRecord& record)
{
    const std::unique_ptr<std::istream> in = sides_.folder.OpenToRead(RecordFile(tempFile));
    if (!in)
        return false;
    std::string text(ResumeRecord::kMaxText + 1, '\0');
    in->read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in->gcount()));
    return ResumeRecord::Read(text, record);
}

void UpdateRun::KeepRecord(const std::string& tempFile, const ResumeRecord& record)
{
    const std::string text = record.Text();
    sides_.folder.Create(RecordFile(tempFile))->Write(text.data(), text.size());
}

void UpdateRun::DropRecord(const std::string& tempFile)
{
    const std::string recordFile = RecordFile(tempFile);
    if (sides_.folder.Exists(recordFile))
        sides_.folder.Resume(recordFile)->Discard();
}

// The patch's first byte, asked of the version the file's bytes are of:
// false when the server did not answer.
bool UpdateRun::Probe(const std::string& url, const ResumeRecord& record, HttpHead& head)
{
    try {
        HttpRequestOptions options;
        options.range = "bytes=0-0";
        options.ifRange = record.IfRange();
        head = sides_.http.GetHead(url, options);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

void UpdateRun::NoteServerWait(const HttpError& error)
{
    if (error.status() != 429 && error.status() != 503)
        return;
    const UnixTime now = sides_.now();
    const std::int64_t seconds = RetryAfterSeconds(error.retryAfter(), now);
    if (seconds < 0)
        return;
    // At most a day from the clock's now: far from the type's bound.
    memory_.serverWaits[game_.name] = now + seconds;
    RUN_LOG(kExecute, "The server asks Velmor to wait: the next check of " + game_.name + " is in " +
                          std::to_string(seconds) + " seconds");
}

// By name, unlike the launcher a run follows: any running program of either
// name only holds the patching back, which errs on the safe side, and the
// game's program need not lie in the game's folder itself.
std::string UpdateRun::ProgramRunning()
{
    const std::string launcherExe = game_.LauncherExe();
    const bool launcherRuns = sides_.launcher.ProgramRunning(launcherExe);
    if (!launcherRuns && !sides_.launcher.ProgramRunning(game_.exe))
        return std::string();
    const std::string running = launcherRuns ? launcherExe : game_.exe;
    Tell("Restart " + game_.name,
         "I can't patch while " + running + " is running. Restart " + game_.name + " to start the patching.");
    return running;
}

RunOutcome UpdateRun::ApplyPatches()
{
    // The log is emptied and read with the service's rights: never through a
    // link that leads out of the game's folder.
    const std::string logRefusal = sides_.folder.ExistingRefusal(launcherLog_);
    if (!logRefusal.empty()) {
        Tell("Patching failed", RUN_LOG(kApplyPatches, "The launcher's log cannot be used: " + logRefusal));
        detail_ = logRefusal;
        return RunOutcome::LauncherLogUnusable;
    }
    RunOutcome refused = RunOutcome::LauncherNotTrusted;
    if (!LauncherMayStart(refused))
        return refused;
    // Until the launcher is let go: the machine must not sleep through the patching.
    const AwakeHold awake(sides_.keepAwake);
    ResetLauncherLog();
    RUN_LOG(kApplyPatches, "Starting " + launcherPath_);
    const Launcher::Started start = sides_.launcher.Start();
    // From here the launcher that runs is the run's, no player's.
    supervising_ = true;
    if (!start.started) {
        Tell("Patching failed", RUN_LOG(kApplyPatches, "Failed to start patching using " + launcherPath_ +
                                                           ". GetLastError=" + std::to_string(start.error)));
        return CountApplication(false);
    }
    if (!start.followed) {
        Tell("Patching failed",
             RUN_LOG(kApplyPatches, "Started " + launcherPath_ + ", but the shell gave no process and no running " +
                                        game_.LauncherExe() + " was found: the patching is not followed. Please check " +
                                        launcherLog_));
        return CountApplication(false);
    }
    if (!start.handedOver)
        RUN_LOG(kApplyPatches,
                "The shell gave no process for " + launcherPath_ + ": following the running " + game_.LauncherExe());
    Tell("Patching", RUN_LOG(kApplyPatches, "Starting to patch " + game_.name));

    SupervisionHost host(*this);
    const LauncherSupervision::Outcome supervised = LauncherSupervision::Run(host);
    sides_.launcher.Release();
    supervising_ = false;

    const std::string launcherExe = game_.LauncherExe();
    switch (supervised) {
    case LauncherSupervision::Outcome::Aborted:
        // The service's own stop, no fault of the patch: not counted.
        Tell("Patching aborted", RUN_LOG(kApplyPatches, "Velmor is terminating as requested by user"));
        return RunOutcome::PatchingAborted;
    case LauncherSupervision::Outcome::EndedWithoutMarker:
        Tell("Patching failed", launcherExe + " seems to have terminated without finalizing the patching. Please check " +
                                    launcherLog_);
        return CountApplication(false);
    case LauncherSupervision::Outcome::StoppedByLauncher:
        Tell("Patching failed", RUN_LOG(kApplyPatches, "Update process stopped by " + launcherExe +
                                                           " itself. Please check " + launcherLog_));
        return CountApplication(false);
    case LauncherSupervision::Outcome::Done:
        break;
    }
    if (!LauncherReachedTarget())
        return CountApplication(false);
    Tell("Patching done",
         RUN_LOG(kApplyPatches, "The patching of " + game_.name + " is done. You can now start playing."));
    return CountApplication(true);
}

bool UpdateRun::LauncherMayStart(RunOutcome& refused)
{
    Launcher& launcher = sides_.launcher;
    unsigned long error = 0;
    try {
        if (!launcher.Hold(error)) {
            // Missing, or held by a program that may be changing it.
            Tell("Patching failed", RUN_LOG(kApplyPatches, "Failed to start patching using " + launcherPath_ +
                                                               ". GetLastError=" + std::to_string(error)));
            refused = CountApplication(false);
            return false;
        }
    } catch (const PlatformError& refusal) {
        Tell("Patching failed",
             RUN_LOG(kApplyPatches, std::string("The launcher cannot be started: ") + refusal.what()));
        refused = CountApplication(false);
        return false;
    }

    std::vector<LauncherTrust::Guard> guards = LauncherTrust::GuardsOf(game_.path, launcherPath_);
    launcher.ReadRights(guards);
    const LauncherTrust trust(guards, game_.TrustsLauncher());
    for (const std::string& notice : trust.Notices())
        RUN_LOG(kReportChangeable, notice);
    if (trust.MayStart())
        return true;
    launcher.Release();

    RUN_LOG(kApplyPatches, "Velmor did not start " + launcherPath_ +
                               ": accounts that are not administrators can change it or a folder it lies in (" +
                               trust.Changers() + "), and it would run with the system's rights. An "
                               "administrator can allow it in the game's configuration.");
    if (memory_.untrustedLaunchersTold.insert(game_.name + "\n" + patch_).second)
        Tell("Start " + game_.LauncherExe() + " by hand",
             patch_ + " for " + game_.name + " is downloaded, but Velmor did not start " + launcherPath_ +
                 ": accounts that are not administrators can change it or a folder it lies in, and it would run "
                 "with the system's rights. Please start " + game_.LauncherExe() + " yourself to patch " +
                 game_.name + ".");
    refused = RunOutcome::LauncherNotTrusted;
    detail_ = "Accounts that are not administrators can change " + game_.LauncherExe() +
              ": start it yourself to patch the game, or let an administrator allow it";
    return false;
}

// A launcher may report success and leave the game as it was: the next check
// would then fetch and hand over the same patch again, without end.
bool UpdateRun::LauncherReachedTarget()
{
    const std::string launcherExe = game_.LauncherExe();
    try {
        installedVer_ = ReadClientVersion();
    } catch (const XmlException& error) {
        Tell("Patching failed", RUN_LOG(kApplyPatches, launcherExe + " reported success, but the version of " +
                                                           game_.name + " could not be read: " + error.message));
        return false;
    }
    if (ReachedPatchTarget(patch_, installedVer_))
        return true;
    Tell("Patching failed", RUN_LOG(kApplyPatches, launcherExe + " reported success, but " + game_.name +
                                                       " is still at version " + installedVer_ + " instead of the one " +
                                                       patch_ + " leads to"));
    return false;
}

RunOutcome UpdateRun::CountApplication(bool applied)
{
    if (memory_.repeatedFailures.Record(game_.name, patch_, applied)) {
        const std::string launcherExe = game_.LauncherExe();
        Tell("Start " + launcherExe + " by hand",
             RUN_LOG(kApplyPatches, patch_ + " could not be applied to " + game_.name + " " +
                                        std::to_string(RepeatedFailures::kLimit) +
                                        " times in a row. Velmor will not try it again; please start " + launcherExe +
                                        " by hand to patch " + game_.name + "."));
    }
    return applied ? RunOutcome::PatchingDone : RunOutcome::PatchingFailed;
}

void UpdateRun::ResetLauncherLog()
{
    // Emptied through the folder's checks, so that no link swapped in is
    // followed; an existing log only once its open file lies in the folder.
    bool emptied = false;
    try {
        sides_.folder.Create(launcherLog_);
        emptied = true;
    } catch (const PlatformError&) {
    }
    PlaceAfterLauncherLogReset(emptied, launcherLog_, memory_.launcherLogReadPos);
}

bool UpdateRun::IsPatchingDone(bool& stoppedByLauncher, bool& restartAnnounced, bool& cut)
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
        restartAnnounced = false;
        return true;
    }
    if (!log)
        return false;
    const LauncherLogRead read = ReadLauncherLog(*log, memory_.launcherLogReadPos, sides_.terminated, sides_.steadyMs);
    if (read.seekFailed) {
        RUN_LOG(kIsPatchingDone, "fseek(" + std::to_string(read.failedPosition) + ") failed (errno=" +
                                     std::to_string(read.seekErrno) + "), starting from zero.");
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
    if (now - shownSinceMs_ >= LauncherTiming().passMs) {
        shownSinceMs_ = now;
        shownLines_ = 0;
    }
    long long unshown = read.unshown;
    for (const LauncherLogLine& line : read.lines) {
        // Whoever writes the launcher's log must not forge lines of ours,
        // or fill our log with one line.
        const std::string text = PrintableExcerpt(line.text);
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
        switch (line.marker) {
        case LauncherLogMarker::Complete:
            done = true;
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
    return done;
}
