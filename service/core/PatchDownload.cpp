#include "service/core/PatchDownload.h"

#include "base/PlatformError.h"
#include "base/PrintableText.h"
#include "service/core/PatchFileSink.h"
#include "service/core/PatchTransfer.h"
#include "service/core/RunLog.h"
#include "service/core/ServerWait.h"

#include <algorithm>
#include <istream>
#include <utility>
#include <vector>

using namespace RunLog;

PatchDownload::PatchDownload(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides,
                             RunStateReport& progress, const UnixClock& now)
    : game_(game),
      memory_(memory),
      sides_(sides),
      progress_(progress),
      now_(now),
      updatesDir_(LauncherTrust::UpdatesFolder(game.path))
{
}

PatchDownload::Result PatchDownload::DownloadPatch(const std::string& url, const PatchExpected& expected)
{
    const std::string fileName = PatchFileName(url);
    const std::string finalFile = updatesDir_ + "\\" + fileName;
    const std::string tempFile = finalFile + ".download";
    GameFolder& folder = sides_.folder;
    if (folder.Exists(finalFile))
        return HoldWaitingPatch(fileName, finalFile, expected);

    if (sides_.conditions) {
        const DownloadConditions::Hold hold = sides_.conditions->ForDownload();
        if (hold != DownloadConditions::Hold::None)
            return HoldDownload(hold, fileName, folder.Exists(tempFile));
    }

    unsigned long renameError = 0;
    bool lacksSpace = false;
    downloadEnds_ = now_() + kDownloadSecondsPerRun;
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
            return {Download::None, ""};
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
            return {Download::Paused, ""};
        }
        // The file checked is the one renamed, and no link put in place
        // meanwhile carries it out.
        HeldPatch& held = held_.back();
        renameError = held.open->RenameInside(fileName);
        if (renameError == 0) {
            held.file = finalFile;
            DropRecord(tempFile);
        }
    } catch (const PlatformError& error) {
        RUN_LOG(kExecute, std::string("Download failed: ") + error.what());
        // A full disk stays full for a while: the player hears of it once
        // per patch, not at every check.
        if (!lacksSpace || memory_.lowSpaceTold.insert(UpdateRunMemory::PatchKey(game_.name, fileName)).second)
            sides_.tell("Download failed", fileName + "\r\n" + error.what());
        return {lacksSpace ? Download::NoSpace : Download::Failed, error.what()};
    }

    if (renameError != 0) {
        RUN_LOG(kExecute, fileName + " downloaded, but could not be renamed");
        sides_.tell("File downloaded", "Could not rename\r\n" + tempFile + "\r\nto\r\n" + finalFile + "\r\nError=" +
                                           std::to_string(renameError));
    }
    return {Download::Whole, ""};
}

PatchDownload::Result PatchDownload::HoldDownload(DownloadConditions::Hold hold, const std::string& fileName,
                                                  bool paused)
{
    const std::string reason = sides_.conditions->Reason(hold);
    if (!paused)
        RUN_LOG(kExecute, "The download of " + fileName + " waits: " + reason);
    if (hold == DownloadConditions::Hold::Hours)
        memory_.hoursWaits[game_.name] = sides_.conditions->HoursBegin();
    return {Download::Held, "The download waits: " + reason, paused};
}

// Whole when the temporary file holds the whole patch, of one version, and,
// from a signed feed, the very bytes it names. Throws PlatformError when it
// does not.
PatchDownload::Fetch PatchDownload::FetchPatch(const std::string& url, const PatchExpected& expected,
                                               const std::string& fileName, const std::string& tempFile,
                                               bool mayResume, bool& lacksSpace)
{
    GameFolder& folder = sides_.folder;
    std::unique_ptr<FolderFile> file;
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
            sides_.tell("Continuing download", fileName);
            // Read through the handle that appends, which lets nobody else
            // write the file meanwhile.
            file = folder.Resume(tempFile);
            held = file->Size();
            if (digest)
                DigestHeld(*digest, *file, held);
            options.range = "bytes=" + std::to_string(held) + "-";
            options.ifRange = kept.IfRange();
        } else {
            RUN_LOG(kExecute, "Nothing tells which version of the patch " + fileName +
                                  " the bytes held are of: its download starts over");
        }
    }
    if (!file) {
        RUN_LOG(kExecute, "Downloading new patch: " + PrintableExcerpt(url));
        sides_.tell("Downloading new patch", fileName);
        file = folder.Create(tempFile);
    }
    PatchFileSink::Hooks hooks;
    hooks.keep = [this, &tempFile](const ResumeRecord& record) { KeepRecord(tempFile, record); };
    hooks.probe = [this, &url](const ResumeRecord& record, HttpHead& head) { return Probe(url, record, head); };
    hooks.timeUp = [this] {
        if (sides_.conditions)
            heldBy_ = sides_.conditions->WhileDownloading();
        return heldBy_ != DownloadConditions::Hold::None || now_() >= downloadEnds_;
    };
    hooks.progress = [this](long long bytesHeld, long long total) { progress_.ReportProgress(bytesHeld, total); };
    progress_.DownloadStarts();
    PatchFileSink sink(folder, file, tempFile, updatesDir_, held, kept, expected.size, digest.get(), std::move(hooks));
    bool heldAll = false;
    // The server's answer, when the transfer failed with one: it decides
    // below, with the sink's view of the transfer.
    std::unique_ptr<HttpError> answer;
    try {
        try {
            const AwakeHold awake(sides_.keepAwake);
            sides_.http.Get(url, sink, options);
        } catch (const HttpError& refused) {
            answer.reset(new HttpError(refused));
            throw;
        }
    } catch (const PlatformError&) {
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
        heldAll = answer && answer->status() == 416 && held > 0;
        if (!heldAll && !sink.Changed()) {
            if (answer)
                NoteServerWait(*answer, game_.name, now_(), memory_);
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
    // Nobody changes the checked bytes until the launcher runs.
    held_.push_back(HeldPatch{tempFile, std::move(file)});
    return Fetch::Whole;
}

void PatchDownload::DiscardFile(std::unique_ptr<FolderFile>& file, const std::string& tempFile)
{
    file->Discard();
    file.reset();
    DropRecord(tempFile);
}

// The first size bytes of the held file: what the launcher would apply,
// whatever was written before.
void PatchDownload::DigestHeld(PatchDigest& digest, FolderFile& file, long long size)
{
    std::vector<char> buffer(64 * 1024);
    for (long long offset = 0; offset < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<long long>(size - offset, static_cast<long long>(buffer.size())));
        const std::size_t got = file.ReadAt(offset, buffer.data(), want);
        if (got == 0)
            throw PlatformError("The bytes held in a patch could not be read");
        digest.Update(buffer.data(), got);
        offset += static_cast<long long>(got);
    }
}

// A patch that lay in Updates when the run began: the launcher applies it
// itself when the game starts, unless it waits for a player to log on. Then it
// is checked again as it is held, since others may have written it meanwhile.
PatchDownload::Result PatchDownload::HoldWaitingPatch(const std::string& fileName, const std::string& finalFile,
                                                      const PatchExpected& expected)
{
    if (memory_.waitingForPlayer.count(UpdateRunMemory::PatchKey(game_.name, fileName)) == 0)
        return {Download::Waiting, ""};
    try {
        std::unique_ptr<FolderFile> file = sides_.folder.Resume(finalFile);
        const long long size = file->Size();
        if (expected.size >= 0) {
            const std::unique_ptr<PatchDigest> digest = sides_.newDigest();
            DigestHeld(*digest, *file, size);
            if (size != expected.size || digest->Final() != expected.sha256)
                throw PlatformError("the patch waiting in Updates is not the one the signed feed names");
        }
        held_.push_back(HeldPatch{finalFile, std::move(file)});
    } catch (const PlatformError& error) {
        RUN_LOG(kExecute, std::string("Download failed: ") + error.what());
        return {Download::Failed, error.what()};
    }
    return {Download::Whole, ""};
}

std::vector<HeldPatch> PatchDownload::TakeHeldPatches()
{
    return std::move(held_);
}

// The record lies beside the temporary file, and like it is written and read
// only through the folder's checks.
std::string PatchDownload::RecordFile(const std::string& tempFile)
{
    return tempFile + ".record";
}

bool PatchDownload::ReadRecord(const std::string& tempFile, ResumeRecord& record)
{
    const std::unique_ptr<std::istream> in = sides_.folder.OpenToRead(RecordFile(tempFile));
    if (!in)
        return false;
    std::string text(ResumeRecord::kMaxText + 1, '\0');
    in->read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in->gcount()));
    return ResumeRecord::Read(text, record);
}

void PatchDownload::KeepRecord(const std::string& tempFile, const ResumeRecord& record)
{
    const std::string text = record.Text();
    sides_.folder.Create(RecordFile(tempFile))->Write(text.data(), text.size());
}

void PatchDownload::DropRecord(const std::string& tempFile)
{
    const std::string recordFile = RecordFile(tempFile);
    if (sides_.folder.Exists(recordFile))
        sides_.folder.Resume(recordFile)->Discard();
}

// The patch's first byte, asked of the version the file's bytes are of:
// false when the server did not answer.
bool PatchDownload::Probe(const std::string& url, const ResumeRecord& record, HttpHead& head)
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
