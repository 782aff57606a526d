#pragma once

#include "game/GameEntry.h"
#include "http/HttpRequests.h"
#include "game/LauncherTrust.h"
#include "service/core/HeldPatch.h"
#include "service/core/PatchDigest.h"
#include "service/core/PatchSelection.h"
#include "service/core/ResumeRecord.h"
#include "service/core/RunSides.h"
#include "service/core/RunStateReport.h"
#include "service/core/Schedule.h"
#include "service/core/UpdateRunMemory.h"

#include <memory>
#include <string>
#include <vector>

// The patch download of an update run: it decides whether the patch lies
// whole in Updates under its final name. A download resumes only the version
// of the patch its bytes are of (the record beside the temporary file tells
// it), starts over once when the server's version changed, pauses when its
// time in the run is up, and, from a signed feed, keeps only the very bytes
// the feed names. Only the whole patch is renamed into place, through the
// handle that checked it and holds it until the launcher runs.
class PatchDownload {
public:
    // Held: the download hours, battery or a metered line hold it back.
    enum class Download { Whole, Failed, NoSpace, Paused, Waiting, Held, None };
    struct Result {
        Download download;
        // Why it failed, when it did (Failed, NoSpace), or waits (Held).
        std::string failure;
        // Held with part of the patch downloaded.
        bool heldPaused = false;
    };

    // progress is told how far the download came.
    // now: the schedule's clock.
    PatchDownload(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides, RunStateReport& progress,
                  const UnixClock& now);

    // Whole when the whole patch lies in Updates under its final name (or,
    // had the rename failed, under its temporary one), held as checked;
    // Waiting when it lay there already, unless it waits for a player to log
    // on (then Whole, held and checked anew); None when the run was stopped.
    Result DownloadPatch(const std::string& url, const PatchExpected& expected);
    // The patches held as checked, for the launcher that applies them.
    std::vector<HeldPatch> TakeHeldPatches();

    // The longest a patch downloads in one run: a patch that comes steadily
    // still arrives over a few runs, and a server that drips cannot keep
    // the other games from their checks.
    static constexpr UnixTime kDownloadSecondsPerRun = 30 * 60;

private:
    enum class Fetch { Whole, Changed, Paused, Stopped };
    // A download that may not start or go on now, with the hours' wait for
    // the schedule.
    Result HoldDownload(DownloadConditions::Hold hold, const std::string& fileName, bool paused);
    Fetch FetchPatch(const std::string& url, const PatchExpected& expected, const std::string& fileName,
                     const std::string& tempFile, bool mayResume, bool& lacksSpace);
    void DigestHeld(PatchDigest& digest, FolderFile& file, long long size);
    Result HoldWaitingPatch(const std::string& fileName, const std::string& finalFile, const PatchExpected& expected);
    void DiscardFile(std::unique_ptr<FolderFile>& file, const std::string& tempFile);
    static std::string RecordFile(const std::string& tempFile);
    bool ReadRecord(const std::string& tempFile, ResumeRecord& record);
    void KeepRecord(const std::string& tempFile, const ResumeRecord& record);
    void DropRecord(const std::string& tempFile);
    bool Probe(const std::string& url, const ResumeRecord& record, HttpHead& head);

    const GameEntry& game_;
    UpdateRunMemory& memory_;
    const RunSides& sides_;
    RunStateReport& progress_;
    const UnixClock& now_;
    std::string updatesDir_;
    // When the patch's download breaks off for this run.
    UnixTime downloadEnds_ = 0;
    // What paused the download in flight; None for its time in the run.
    DownloadConditions::Hold heldBy_ = DownloadConditions::Hold::None;
    std::vector<HeldPatch> held_;
};
