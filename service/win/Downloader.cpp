#include "service/win/Downloader.h"

#include "service/win/FullAppendFileStream.h"
#include "service/core/LauncherLogWatch.h"
#include "service/core/LauncherSupervision.h"
#include "service/core/LauncherTrust.h"
#include "service/core/PatchSelection.h"
#include "service/core/PatchTransfer.h"
#include "win32/FileSecurity.h"
#include "win32/FolderContainment.h"
#include "win32/HandleInputBuffer.h"
#include "win32/Processes.h"
#include "base/NumberText.h"
#include "base/PrintableText.h"
#include "base/ProgramDir.h"
#include "base/UserMessage.h"
#include "service/core/VersionRules.h"
#include "service/win/WinWrappers.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <windows.h>

#include <istream>
#include <memory>
#include <utility>

namespace {

const DWORD kProcessSearchAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;

std::string ChildValue(XmlElement& element, const char* childName)
{
    return element.getChild(childName)->getValue();
}

std::string OptionalChildValue(XmlElement& element, const char* childName)
{
    try {
        return ChildValue(element, childName);
    } catch (const XmlException&) {
        return std::string();
    }
}

bool FileExists(const std::string& fileName)
{
    return GetFileAttributesA(fileName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

UniqueHandle FindRunning(Processes& processes, const std::string& fileName)
{
    std::string tail = "\\" + fileName;
    return processes.findProcess(tail, kProcessSearchAccess);
}

// The launcher that a run follows is the configured program itself: a
// program of the same name elsewhere, which a player may start, is not it.
UniqueHandle FindLauncher(const std::string& launcherPath)
{
    Processes processes;
    return processes.findProcessAt(launcherPath, kProcessSearchAccess);
}

}

// Streams a patch body into its temporary file, placing it where the answer
// says it belongs and never past the body's announced end.
class TDownloader::PatchFileSink : public HttpBodySink {
public:
    PatchFileSink(std::unique_ptr<TFullAppendFileStream>& stream, const std::string& tempFile, long long held,
                  const FolderContainment& containment)
        : stream_(stream), tempFile_(tempFile), containment_(containment), transfer_(held)
    {
    }

    void Begin(const HttpHead& head) override
    {
        if (transfer_.Begin(head.status, head.contentLength, head.contentRange) ==
            PatchTransfer::Placement::StartOver) {
            WRITE_LOG("TDownloader::Execute", "The server sent the whole file; " + tempFile_ + " starts over");
            stream_.reset();
            stream_.reset(
                new TFullAppendFileStream(tempFile_, TFullAppendFileStream::OpenMode::Create, containment_));
        }
    }

    void Write(const char* data, std::size_t size) override
    {
        const std::size_t belonging = transfer_.Received(size);
        stream_->Write(data, belonging);
        if (belonging < size)
            throw PlatformError(transfer_.Overrun());
    }

    const PatchTransfer& Transfer() const { return transfer_; }

private:
    std::unique_ptr<TFullAppendFileStream>& stream_;
    const std::string& tempFile_;
    const FolderContainment& containment_;
    PatchTransfer transfer_;
};

// The supervision's side effects on the real launcher process.
class TDownloader::LauncherHost : public LauncherSupervision::Host {
public:
    LauncherHost(TDownloader& run, UniqueHandle process) : run_(run), process_(std::move(process)) {}

    void CloseLauncher() { process_.reset(); }

    bool WaitForLauncher(unsigned milliseconds) override
    {
        return WaitForSingleObject(process_.get(), milliseconds) != WAIT_TIMEOUT;
    }
    bool IsPatchingDone() override { return run_.IsPatchingDone(); }
    bool RestartAnnounced() const override { return run_.restartAnnounced; }
    void ClearRestartAnnounced() override { run_.restartAnnounced = false; }
    bool StoppedByLauncher() const override { return run_.stoppedByLauncher; }
    bool Terminated() const override { return run_.Terminated(); }
    void Pause(unsigned milliseconds) override { Sleep(milliseconds); }

    bool FindRestartedLauncher() override
    {
        UniqueHandle restarted = FindLauncher(run_.path + "\\" + run_.launcherExe);
        if (!restarted)
            return false;
        process_ = std::move(restarted);
        return true;
    }

    void CloseLauncherWindows() override { CloseProcessWindows(process_.get()); }

    void OnRestarted() override
    {
        SendUserMessage("The Quorvane patcher restarted",
                        WRITE_LOG("TDownloader::ApplyPatches", run_.launcherExe + " restarted itself. Reconnecting..."),
                        false);
    }
    void OnStopRequested() override
    {
        WRITE_LOG("TDownloader::ApplyPatches", "Velmor is stopping. Asking " + run_.launcherExe + " to shutdown.");
    }
    void OnPatchingEnded() override
    {
        WRITE_LOG("TDownloader::ApplyPatches",
                  run_.launcherExe + " has stopped working. Asking it to shutdown gracefully.");
    }
    void OnLauncherClosed() override { WRITE_LOG("TDownloader::ApplyPatches", run_.launcherExe + " has terminated"); }
    void OnLauncherLeftRunning(unsigned waitedMs) override
    {
        WRITE_LOG("TDownloader::ApplyPatches", run_.launcherExe + " did not close within " +
                                                   std::to_string(waitedMs / 1000) +
                                                   " seconds of close requests; it is left running");
    }
    void OnReconnectFailed() override
    {
        SendUserMessage("Reconnecting failed",
                        WRITE_LOG("TDownloader::ApplyPatches",
                                  "Connecting to the restarted " + run_.launcherExe +
                                      " failed. You need to kill it when it appears to be ready."),
                        false);
    }
    void OnEndedPrematurely() override
    {
        WRITE_LOG("TDownloader::ApplyPatches", run_.launcherExe + " terminated prematurely");
    }

private:
    TDownloader& run_;
    UniqueHandle process_;
};

TDownloader::TDownloader(AutoResetEvent& doneEvent_, const XmlElement& game_, UpdateRunMemory& memory_)
    : doneEvent(doneEvent_), memory(memory_), webClient(new HttpClient), game(game_), checkTime(CurrentUnixTime())
{
    WRITE_LOG("TDownloader::TDownloader", "");

    name = ChildValue(game, "name");
    launcher = ChildValue(game, "launcher");
    launcherExe = launcher + ".exe";
    exe = ChildValue(game, "exe");
    patchInfoUrl = ChildValue(game, "patch_info_url");
    if (patchInfoUrl.empty() || patchInfoUrl.back() != '/')
        patchInfoUrl += '/';
    path = ChildValue(game, "path");
    updatesDir = path + "\\Updates";
    // Only the administrator's exact allowance counts.
    trustLauncher = OptionalChildValue(game, "trust_launcher") == "1";

    installedVer = ReadClientVersion();
    clientVer = normalizeVersion(installedVer);

    Start();
}

TDownloader::~TDownloader()
{
    WRITE_LOG("~TDownloader::TDownloader", "");
    StopAndWait();
}

void TDownloader::StopAndWait()
{
    if (!webClient)
        return;
    Terminate();
    webClient->Disconnect();
    WaitFor();
    webClient.reset();
}

void TDownloader::DoTerminate()
{
    // Whatever the state file meets, the caller waiting for the run must go on.
    try {
        SaveState();
    } catch (...) {
        WRITE_LOG("TDownloader::DoTerminate", "The state of " + name + " could not be recorded");
    }
    doneEvent.Set();
}

std::string TDownloader::ReadClientVersion() const
{
    // Players may write the game's folder: the service reads the file it
    // checked, never one a link leads to.
    UniqueHandle file;
    try {
        file = FolderContainment(path).OpenToRead(path + "\\" + launcher + ".cfg");
    } catch (const PlatformError& refusal) {
        throw XmlException(0, std::string("The launcher's configuration is not read: ") + refusal.what());
    }
    if (!file)
        throw XmlException(0, "Could not open file");
    HandleInputBuffer buffer(std::move(file));
    std::istream stream(&buffer);
    XmlElement launcherConfig;
    launcherConfig.load(stream);
    return launcherConfig.getChild("info")->getChild("client_ver")->getValue();
}

void TDownloader::SaveState()
{
    GameState state;
    state.name = name;
    try {
        installedVer = ReadClientVersion();
    } catch (const XmlException&) {
        // The version the run started with is the last one known.
    }
    state.installedVersion = installedVer;
    state.lastCheck = checkTime;
    state.outcome = runOutcome;
    state.patch = handledPatch;
    try {
        state.nextCheck = ReadNumber(ChildValue(game, "time").c_str());
    } catch (const XmlException&) {
        // An entry that never merged has no due time.
    }
    memory.gameStates.Record(state);
    const std::string stateFile = JoinPath(ProgramDir, "Velmor.state");
    if (!memory.gameStates.Save(stateFile))
        WRITE_LOG("TDownloader::DoTerminate", "Could not write " + stateFile);
}

void TDownloader::Execute()
{
    webClient->SetUserAgent(ApplicationTitle() + "/1.0");
    WRITE_LOG("TDownloader::Execute", "Checking for patches for " + name);

    std::vector<std::string> urls;
    try {
        urls = getValidPatches();
    } catch (const std::exception& error) {
        WRITE_LOG("TDownloader::Execute", "Could not download " + patchInfoUrl + "rss/: " + error.what());
        runOutcome = "Feed not read";
        return;
    }

    for (const std::string& url : urls) {
        if (Terminated())
            break;
        if (PatchHeldBack(url))
            continue;
        DownloadPatch(url);
    }
    urls.clear();

    if (Terminated() || !patchDownloaded || GameOrLauncherRunning())
        return;
    ApplyPatches();
}

std::vector<std::string> TDownloader::getValidPatches()
{
    try {
        const std::string feedUrl = patchInfoUrl + "rss/";
        HttpRequestOptions options;
        options.ifChanged = memory.keptFeeds.ValidatorsFor(name, feedUrl);
        const HttpTextAnswer answer = webClient->GetText(feedUrl, options);
        if (answer.notModified)
            WRITE_LOG("TDownloader::getValidPatches", "The feed of " + name + " is unchanged, using the kept copy");
        feed.parse(memory.keptFeeds.Settle(name, feedUrl, answer));
        PatchSelection selection = SelectPatches(feed, clientVer);
        for (const PassedOverPatch& patch : selection.passedOver)
            WRITE_LOG("TDownloader::getValidPatches", "Patch passed over, " + patch.reason + ": " +
                                                          PrintableExcerpt(patch.fileName) + " (" +
                                                          PrintableExcerpt(patch.title) + ")");
        return selection.urls;
    } catch (const XmlException& error) {
        throw XmlException(error.code, WRITE_LOG("TDownloader::getValidPatches", "XmlException: " + error.message));
    } catch (const std::exception& error) {
        WRITE_LOG("TDownloader::getValidPatches", std::string("Exception: ") + error.what());
        throw PlatformError(error.what());
    } catch (...) {
        throw PlatformError(WRITE_LOG("TDownloader::getValidPatches", "xmlRss parsing failed"));
    }
}

void TDownloader::DownloadPatch(const std::string& url)
{
    const std::string fileName = PatchFileName(url);
    const std::string finalFile = updatesDir + "\\" + fileName;
    const std::string tempFile = finalFile + ".download";
    if (FileExists(finalFile))
        return;

    const FolderContainment containment(path);
    std::unique_ptr<TFullAppendFileStream> stream;
    long long held = 0;
    HttpRequestOptions options;
    DWORD renameError = 0;
    try {
        if (FileExists(tempFile)) {
            WRITE_LOG("TDownloader::Execute", "Continuing download: " + PrintableExcerpt(url));
            SendUserMessage("Continuing download", fileName, false);
            stream.reset(new TFullAppendFileStream(tempFile, TFullAppendFileStream::OpenMode::Resume, containment));
            held = stream->Seek(0, TFullAppendFileStream::SeekOrigin::End);
            options.range = "bytes=" + std::to_string(held) + "-";
        } else {
            WRITE_LOG("TDownloader::Execute", "Downloading new patch: " + PrintableExcerpt(url));
            SendUserMessage("Downloading new patch", fileName, false);
            stream.reset(new TFullAppendFileStream(tempFile, TFullAppendFileStream::OpenMode::Create, containment));
        }
        PatchFileSink sink(stream, tempFile, held, containment);
        bool heldAll = false;
        try {
            webClient->Get(url, sink, options);
        } catch (const HttpError& error) {
            // A range that starts at the end of the file: what is held may
            // be the whole patch, which must not fail at every run. The file
            // is judged below like any other.
            if (error.status() != 416 || held == 0)
                throw;
            heldAll = true;
        }
        if (Terminated())
            return;
        const long long total = sink.Transfer().Total() >= 0 ? sink.Transfer().Total() : RemoteFileSize(url);
        const PatchVerdict verdict = sink.Transfer().Finish(stream->Size(), total);
        if (!verdict.whole) {
            if (!verdict.keep)
                stream->Discard();
            throw PlatformError(verdict.reason);
        }
        if (heldAll)
            WRITE_LOG("TDownloader::Execute", fileName + " was complete already");
        stream.reset();
        // The rename must not carry the file out through a link put in
        // place meanwhile.
        renameError = containment.RenameInside(tempFile, fileName);
    } catch (const PlatformError& error) {
        WRITE_LOG("TDownloader::Execute", std::string("Download failed: ") + error.what());
        SendUserMessage("Download failed", fileName + "\r\n" + error.what(), false);
        runOutcome = "Download failed";
        return;
    }

    if (renameError != 0) {
        WRITE_LOG("TDownloader::Execute", fileName + " downloaded, but could not be renamed");
        SendUserMessage("File downloaded",
                        "Could not rename\r\n" + tempFile + "\r\nto\r\n" + finalFile + "\r\nError=" +
                            std::to_string(renameError),
                        false);
    }
    patchDownloaded = true;
}

long long TDownloader::RemoteFileSize(const std::string& url)
{
    try {
        HttpRequestOptions firstByte;
        firstByte.range = "bytes=0-0";
        const HttpHead head = webClient->GetHead(url, firstByte);
        return AnnouncedFileSize(head.status, head.contentLength, head.contentRange);
    } catch (const PlatformError&) {
        return -1;
    }
}

bool TDownloader::PatchHeldBack(const std::string& url)
{
    handledPatch = PatchFileName(url);
    if (memory.repeatedFailures.MayApply(name, handledPatch))
        return false;
    WRITE_LOG("TDownloader::Execute", handledPatch + " failed " + std::to_string(RepeatedFailures::kLimit) +
                                          " times in a row for " + name + ": not downloaded or applied again");
    runOutcome = "Patch held back";
    return true;
}

// By name, unlike the launcher a run follows: any running program of either
// name only holds the patching back, which errs on the safe side, and the
// game's program need not lie in the game's folder itself.
bool TDownloader::GameOrLauncherRunning()
{
    Processes processes;
    const UniqueHandle launcherProcess = FindRunning(processes, launcherExe);
    const UniqueHandle gameProcess = FindRunning(processes, exe);
    if (!launcherProcess && !gameProcess)
        return false;
    const std::string& running = launcherProcess ? launcherExe : exe;
    runOutcome = "Game running";
    SendUserMessage("Restart " + name,
                    "I can't patch while " + running + " is running. Restart " + name + " to start the patching.",
                    false);
    return true;
}

void TDownloader::ApplyPatches()
{
    const std::string launcherPath = path + "\\" + launcherExe;
    const std::string launcherLog = LauncherLogPath();
    // The log is emptied and read with the service's rights: never through a
    // link that leads out of the game's folder.
    const std::string logRefusal = FolderContainment(path).ExistingRefusal(launcherLog);
    if (!logRefusal.empty()) {
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches", "The launcher's log cannot be used: " + logRefusal),
                        false);
        return;
    }
    // Held from the check of who may change it until its process runs, so
    // that the program checked is the program started.
    UniqueHandle launcherFile;
    if (!LauncherMayStart(launcherPath, launcherFile))
        return;
    ResetLauncherLog();
    WRITE_LOG("TDownloader::ApplyPatches", "Starting " + launcherPath);
    ShellRunResult start = ShellRun(launcherPath, "", nullptr);
    launcherFile.reset();
    if (!start.started) {
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches", "Failed to start patching using " + launcherPath +
                                                                   ". GetLastError=" + std::to_string(start.error)),
                        false);
        CountApplication(false);
        return;
    }
    UniqueHandle process = std::move(start.process);
    if (!process) {
        // Started, but not handed over: the launcher is followed as after a
        // restart, by its program's path, or the player learns that nobody
        // follows it.
        process = FindLauncher(launcherPath);
        if (!process) {
            SendUserMessage("Patching failed",
                            WRITE_LOG("TDownloader::ApplyPatches",
                                      "Started " + launcherPath + ", but the shell gave no process and no running " +
                                          launcherExe + " was found: the patching is not followed. Please check " +
                                          launcherLog),
                            false);
            CountApplication(false);
            return;
        }
        WRITE_LOG("TDownloader::ApplyPatches", "The shell gave no process for " + launcherPath +
                                                   ": following the running " + launcherExe);
    }
    SendUserMessage("Patching", WRITE_LOG("TDownloader::ApplyPatches", "Starting to patch " + name), false);

    LauncherHost host(*this, std::move(process));
    const LauncherSupervision::Outcome outcome = LauncherSupervision::Run(host);
    host.CloseLauncher();

    bool applied = false;
    switch (outcome) {
    case LauncherSupervision::Outcome::Aborted:
        // The service's own stop, no fault of the patch: not counted.
        runOutcome = "Patching aborted";
        SendUserMessage("Patching aborted",
                        WRITE_LOG("TDownloader::ApplyPatches", "Velmor is terminating as requested by user"), false);
        return;
    case LauncherSupervision::Outcome::EndedWithoutMarker:
        SendUserMessage("Patching failed",
                        launcherExe + " seems to have terminated without finalizing the patching. Please check " +
                            launcherLog,
                        false);
        break;
    case LauncherSupervision::Outcome::StoppedByLauncher:
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches", "Update process stopped by " + launcher +
                                                                   ".exe itself. Please check " + launcherLog),
                        false);
        break;
    case LauncherSupervision::Outcome::Done:
        if (!LauncherReachedTarget())
            break;
        applied = true;
        SendUserMessage("Patching done",
                        WRITE_LOG("TDownloader::ApplyPatches",
                                  "The patching of " + name + " is done. You can now start playing."),
                        false);
        break;
    }
    CountApplication(applied);
}

// A launcher may report success and leave the game as it was: the next check
// would then fetch and hand over the same patch again, without end.
bool TDownloader::LauncherReachedTarget()
{
    try {
        installedVer = ReadClientVersion();
    } catch (const XmlException& error) {
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches", launcherExe +
                                                                   " reported success, but the version of " + name +
                                                                   " could not be read: " + error.message),
                        false);
        return false;
    }
    if (ReachedPatchTarget(handledPatch, installedVer))
        return true;
    SendUserMessage("Patching failed",
                    WRITE_LOG("TDownloader::ApplyPatches",
                              launcherExe + " reported success, but " + name + " is still at version " +
                                  installedVer + " instead of the one " + handledPatch + " leads to"),
                    false);
    return false;
}

void TDownloader::CountApplication(bool applied)
{
    runOutcome = applied ? "Patching done" : "Patching failed";
    if (!memory.repeatedFailures.Record(name, handledPatch, applied))
        return;
    SendUserMessage("Start " + launcherExe + " by hand",
                    WRITE_LOG("TDownloader::ApplyPatches",
                              handledPatch + " could not be applied to " + name + " " +
                                  std::to_string(RepeatedFailures::kLimit) +
                                  " times in a row. Velmor will not try it again; please start " + launcherExe +
                                  " by hand to patch " + name + "."),
                    false);
}

bool TDownloader::LauncherMayStart(const std::string& launcherPath, UniqueHandle& launcherFile)
{
    try {
        launcherFile = FolderContainment(path).OpenToHold(launcherPath);
    } catch (const PlatformError& refusal) {
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches",
                                  std::string("The launcher cannot be started: ") + refusal.what()),
                        false);
        CountApplication(false);
        return false;
    }
    if (!launcherFile) {
        // Missing, or held by a program that may change it: not started.
        SendUserMessage("Patching failed",
                        WRITE_LOG("TDownloader::ApplyPatches", "Failed to start patching using " + launcherPath +
                                                                   ". GetLastError=" +
                                                                   std::to_string(GetLastError())),
                        false);
        CountApplication(false);
        return false;
    }

    std::vector<LauncherTrust::Guard> guards = LauncherTrust::GuardsOf(path, launcherPath);
    for (LauncherTrust::Guard& guard : guards) {
        guard.read = &guard == &guards.front() ? ReadHandleSecurity(launcherFile.get(), guard.facts, guard.error)
                                               : ReadFileSecurity(guard.path, guard.facts, guard.error);
    }
    const LauncherTrust trust(guards, trustLauncher);
    ReportChangeableLauncher(trust.Notices());
    if (trust.MayStart())
        return true;

    runOutcome = "Launcher not trusted";
    WRITE_LOG("TDownloader::ApplyPatches",
              "Velmor did not start " + launcherPath + ": accounts that are not administrators can change it or a "
              "folder it lies in (" + trust.Changers() + "), and it would run with the system's rights. An "
              "administrator can allow it in the game's configuration.");
    if (memory.untrustedLaunchersTold.insert(name + "\n" + handledPatch).second)
        SendUserMessage("Start " + launcherExe + " by hand",
                        handledPatch + " for " + name + " is downloaded, but Velmor did not start " + launcherPath +
                            ": accounts that are not administrators can change it or a folder it lies in, and it "
                            "would run with the system's rights. Please start " + launcherExe + " yourself to "
                            "patch " + name + ".",
                        false);
    return false;
}

void TDownloader::ReportChangeableLauncher(const std::vector<std::string>& notices)
{
    for (const std::string& notice : notices)
        WRITE_LOG("TDownloader::ReportChangeableLauncher", notice);
}

std::string TDownloader::LauncherLogPath() const
{
    return path + "\\" + launcher + ".log";
}

void TDownloader::ResetLauncherLog()
{
    // Emptied as a new download is begun: created only where no name exists,
    // an existing log emptied only once its open handle lies in the game's
    // folder, so that no link swapped in after the check is followed.
    const std::string launcherLog = LauncherLogPath();
    bool emptied = false;
    try {
        const FolderContainment containment(path);
        const TFullAppendFileStream emptiedLog(launcherLog, TFullAppendFileStream::OpenMode::Create, containment);
        emptied = true;
    } catch (const PlatformError&) {
    }
    PlaceAfterLauncherLogReset(emptied, launcherLog, memory.launcherLogReadPos);
}

bool TDownloader::IsPatchingDone()
{
    // Opened and checked once per pass, then read through that handle in
    // bounded reads one after another, so that a large log never lies in
    // memory whole.
    UniqueHandle file;
    try {
        file = FolderContainment(path).OpenToRead(LauncherLogPath());
    } catch (const PlatformError& refusal) {
        // Replaced by a link meanwhile: the patching ends as failed.
        WRITE_LOG("TDownloader::IsPatchingDone", std::string("The log is not read: ") + refusal.what());
        stoppedByLauncher = true;
        restartAnnounced = false;
        return true;
    }
    if (!file)
        return false;
    HandleInputBuffer buffer(std::move(file));
    std::istream log(&buffer);
    bool done = false;
    for (;;) {
        const long long before = memory.launcherLogReadPos;
        const LauncherLogRead read = ReadLauncherLog(log, memory.launcherLogReadPos);
        if (read.seekFailed) {
            WRITE_LOG("TDownloader::IsPatchingDone", "fseek(" + std::to_string(read.failedPosition) +
                                                         ") failed (errno=" + std::to_string(read.seekErrno) +
                                                         "), starting from zero.");
            return false;
        }
        if (read.replaced)
            WRITE_LOG("TDownloader::IsPatchingDone", "The log is shorter than its read position, reading it from its start.");
        for (const LauncherLogLine& line : read.lines) {
            // Whoever writes the launcher's log must not forge lines of ours,
            // or fill our log with one line.
            const std::string text = PrintableExcerpt(line.text);
            WRITE_LOG("TDownloader::IsPatchingDone", ">" + text + "<");
            switch (line.marker) {
            case LauncherLogMarker::Complete:
                WRITE_LOG("TDownloader::IsPatchingDone", text);
                done = true;
                restartAnnounced = false;
                break;
            case LauncherLogMarker::Stopped:
            case LauncherLogMarker::Error:
                WRITE_LOG("TDownloader::IsPatchingDone", text);
                done = true;
                restartAnnounced = false;
                stoppedByLauncher = true;
                break;
            case LauncherLogMarker::Restart:
                WRITE_LOG("TDownloader::IsPatchingDone", text);
                restartAnnounced = true;
                break;
            case LauncherLogMarker::None:
                break;
            }
        }
        if (done || memory.launcherLogReadPos == before)
            return done;
    }
}
