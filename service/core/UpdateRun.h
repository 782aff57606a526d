#pragma once

#include "game/GameEntry.h"
#include "http/HttpRequests.h"
#include "service/core/AwakeHold.h"
#include "service/core/DownloadConditions.h"
#include "service/core/DownloadProgress.h"
#include "service/core/GameStateBook.h"
#include "service/core/LauncherSupervision.h"
#include "service/core/LauncherTrust.h"
#include "service/core/PatchDigest.h"
#include "service/core/PatchSelection.h"
#include "service/core/PublisherSignature.h"
#include "service/core/ResumeRecord.h"
#include "service/core/RunOutcome.h"
#include "service/core/Schedule.h"
#include "service/core/UpdateRunMemory.h"
#include "xml/XmlElement.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// One update run of one game, as the service decides it: the feed, the one
// patch that moves the game forward, the held-back check, the download and
// its exact acceptance, whether and how the launcher applies it, and the
// outcome in the state file. What it touches is behind the interfaces below,
// so that every branch runs natively against fakes; TDownloader hands it the
// real ones on its own thread.
class UpdateRun {
public:
    // A patch's temporary file, or the launcher's log while it is emptied,
    // open for writing at its end.
    class OpenFile {
    public:
        virtual ~OpenFile() = default;
        // Throws PlatformError.
        virtual void Write(const char* data, std::size_t size) = 0;
        virtual long long Size() const = 0;
        // The file goes, through the handle that was checked, when the
        // object does; throws PlatformError.
        virtual void Discard() = 0;
    };

    // The game's folder, which players may write to: every file the run
    // touches is kept inside it, no link followed out. Names are full paths
    // below the folder.
    class GameFolder {
    public:
        virtual ~GameFolder() = default;
        virtual bool Exists(const std::string& file) = 0;
        // A new empty file (an existing one emptied) or the existing one to
        // append to. Throws PlatformError with the reason it is refused or
        // cannot be opened.
        virtual std::unique_ptr<OpenFile> Create(const std::string& file) = 0;
        virtual std::unique_ptr<OpenFile> Resume(const std::string& file) = 0;
        // Shared with the launcher writing it. Null when it cannot be opened
        // (missing, or held by another program); throws PlatformError with
        // the refusal of a file that leads out of the folder.
        virtual std::unique_ptr<std::istream> OpenToRead(const std::string& file) = 0;
        // Why an existing file may not be used; empty when it may, or is
        // missing.
        virtual std::string ExistingRefusal(const std::string& file) = 0;
        // Gives the whole patch its final name beside it, never replacing
        // one. 0 when done, else the system's error; throws PlatformError
        // with a refusal.
        virtual unsigned long RenameInside(const std::string& file, const std::string& newName) = 0;
        // The bytes free to the service on the volume of this folder below
        // the game's. Throws PlatformError when it cannot be read.
        virtual long long FreeBytes(const std::string& folder) = 0;
    };

    // The game's launcher program and the machine's processes.
    class Launcher {
    public:
        virtual ~Launcher() = default;
        // Whether a program of this file name runs, wherever it lies.
        virtual bool ProgramRunning(const std::string& fileName) = 0;
        // Opens the launcher's program and holds it, so that nobody changes
        // it until it is started or let go. False, with the system's error,
        // when it cannot be opened; throws PlatformError with the refusal
        // of one that leads out of the game's folder.
        virtual bool Hold(unsigned long& error) = 0;
        // Reads who may change each guard: the launcher's own, the first,
        // through the held program.
        virtual void ReadRights(std::vector<LauncherTrust::Guard>& guards) = 0;
        struct Started {
            bool started = false;
            unsigned long error = 0;  // why it did not start
            // Started without a process handed over, it is looked for by its
            // path as after a restart: followed says whether one was found.
            bool handedOver = true;
            bool followed = true;
        };
        // Starts the held program and lets it go.
        virtual Started Start() = 0;
        // The supervision's side of the started launcher.
        virtual bool WaitForExit(unsigned milliseconds) = 0;
        virtual bool FindRestarted() = 0;
        virtual void CloseWindows() = 0;
        virtual void Pause(unsigned milliseconds) = 0;
        // Drops the hold or the process handle.
        virtual void Release() = 0;
    };

    struct Sides {
        HttpRequests& http;
        GameFolder& folder;
        Launcher& launcher;
        std::function<bool()> terminated;
        std::function<UnixTime()> now;
        // Milliseconds on a steady clock, for the download's rate.
        std::function<std::uint64_t()> steadyMs;
        // Where the game states are written, as each run ends and while a
        // patch downloads.
        std::string stateFile;
        // The limit on the patch's download now, in bytes per second (0:
        // none); empty for none.
        std::function<long long()> downloadRate;
        // The publisher's key, null when none is installed. With one, the
        // feed must carry the publisher's signature and a patch must be the
        // one the feed names; newDigest then makes the digest it is checked
        // by.
        PublisherSignature* signature;
        std::function<std::unique_ptr<PatchDigest>()> newDigest;
        // What holds a download or the launcher back (the download hours,
        // battery, a metered line); null for nothing.
        DownloadConditions* conditions;
        // Keeps the machine awake while a patch downloads or is applied.
        AwakeHold::Setter keepAwake;
        // Whether a configured game or its launcher runs, other than the
        // launcher of this file name (none when empty): the player's
        // messages are kept meanwhile. Empty: nobody plays.
        std::function<bool(const std::string& except)> playing;
    };

    // Reads the installed version from the launcher's configuration; throws
    // XmlException when that cannot be read or lacks it.
    UpdateRun(const GameEntry& game, UpdateRunMemory& memory, const Sides& sides);

    void Execute();
    // Records the run in the memory's game states and writes them to the
    // state file. Throws what the configuration read may throw but XML.
    void SaveState();

    RunOutcome Outcome() const { return outcome_; }

    // The longest a patch downloads in one run: a patch that comes steadily
    // still arrives over a few runs, and a server that drips cannot keep
    // the other games from their checks.
    static constexpr UnixTime kDownloadSecondsPerRun = 30 * 60;

private:
    class SupervisionHost;

    std::string ReadClientVersion();
    PatchSelection ValidPatches();
    void CheckFeedSignature(const std::string& feedBytes);
    bool PatchHeldBack(const std::string& url);
    // Shows the player a message, or keeps it while a game is played.
    void Tell(const std::string& caption, const std::string& text);
    enum class Download { Whole, Failed, NoSpace, Paused, Waiting, Held, None };
    // A download that may not start or go on now: its outcome and detail,
    // and the hours' wait for the schedule.
    Download HoldDownload(DownloadConditions::Hold hold, const std::string& fileName, bool paused);
    void WaitForHours();
    Download DownloadPatch(const std::string& url, const PatchExpected& expected);
    void NoteServerWait(const HttpError& error);
    enum class Fetch { Whole, Changed, Paused, Stopped };
    Fetch FetchPatch(const std::string& url, const PatchExpected& expected, const std::string& fileName,
                     const std::string& tempFile, bool mayResume, bool& lacksSpace);
    long long DigestHeld(PatchDigest& digest, const std::string& tempFile);
    void DiscardFile(std::unique_ptr<OpenFile>& file, const std::string& tempFile);
    static std::string RecordFile(const std::string& tempFile);
    bool ReadRecord(const std::string& tempFile, ResumeRecord& record);
    void KeepRecord(const std::string& tempFile, const ResumeRecord& record);
    void DropRecord(const std::string& tempFile);
    bool Probe(const std::string& url, const ResumeRecord& record, HttpHead& head);
    // The game's or its launcher's program that runs, told to the player;
    // empty when neither runs.
    std::string ProgramRunning();
    GameState StateNow() const;
    void Publish(const GameState& state);
    void ReportProgress(long long held, long long total);
    RunOutcome ApplyPatches();
    // False, with the outcome, when the launcher may not start; otherwise it
    // is held until it is started.
    bool LauncherMayStart(RunOutcome& refused);
    bool LauncherReachedTarget();
    RunOutcome CountApplication(bool applied);
    void ResetLauncherLog();
    // cut: the read stopped at its bound, more of the log may be unread.
    bool IsPatchingDone(bool& stoppedByLauncher, bool& restartAnnounced, bool& cut);

    GameEntry game_;
    UpdateRunMemory& memory_;
    Sides sides_;
    std::string feedBase_;
    std::string updatesDir_;
    std::string launcherPath_;
    std::string launcherLog_;
    std::string launcherConfig_;
    std::string installedVer_;
    UnixTime checkTime_;
    // The patch this run handles, for the held-back count and the state.
    std::string patch_;
    // When the patch's download breaks off for this run.
    UnixTime downloadEnds_ = 0;
    RunOutcome outcome_ = RunOutcome::NoNewPatch;
    // Why, in a player's words, for the state file.
    std::string detail_;
    std::unique_ptr<DownloadProgress> progress_;
    // What paused the download in flight; None for its time in the run.
    DownloadConditions::Hold heldBy_ = DownloadConditions::Hold::None;
    // The run's launcher runs: it is not the player's.
    bool supervising_ = false;
    // The launcher's lines shown in the log since shownSinceMs_.
    std::size_t shownLines_ = 0;
    std::uint64_t shownSinceMs_ = 0;
    bool stateUnwritable_ = false;
};
