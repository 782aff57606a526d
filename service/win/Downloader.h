#pragma once

#include "base/AutoResetEvent.h"
#include "http/HttpClient.h"
#include "service/core/Thread.h"
#include "service/core/UpdateRunMemory.h"
#include "win32/UniqueHandle.h"
#include "xml/XmlElement.h"

#include <memory>
#include <string>
#include <vector>

// One update run of one game: feed, download into the game's Updates folder,
// and patching through the game's launcher. The thread starts when the
// constructor returns; destroying the object stops the run and waits for it.
class TDownloader : public Thread {
public:
    // doneEvent stays the caller's; it is set once the run has ended. memory
    // is the caller's too, kept from run to run by whoever makes the runs;
    // this run writes the state file from its game states as it ends.
    // Throws XmlException when the game entry or the launcher's
    // configuration lacks something the run needs.
    TDownloader(AutoResetEvent& doneEvent, const XmlElement& game, UpdateRunMemory& memory);
    ~TDownloader() override;

    // Stops the run at once (a running transfer is broken off) and waits for
    // its thread. Does nothing the second time.
    void StopAndWait();

protected:
    void DoTerminate() override;
    void Execute() override;

private:
    class LauncherHost;
    class PatchFileSink;

    std::vector<std::string> getValidPatches();
    void DownloadPatch(const std::string& url);
    long long RemoteFileSize(const std::string& url);
    bool PatchHeldBack(const std::string& url);
    bool GameOrLauncherRunning();
    void ApplyPatches();
    bool LauncherReachedTarget();
    void CountApplication(bool applied);
    std::string ReadClientVersion() const;
    void SaveState();
    // Whether the launcher may run with the service's rights: only when no
    // account but the administrators' can change it, its folder or a folder
    // above, or when an administrator allowed it for the game. Holds the
    // launcher's file in launcherFile when it may; otherwise tells the log
    // and the player why not.
    bool LauncherMayStart(const std::string& launcherPath, UniqueHandle& launcherFile);
    void ReportChangeableLauncher(const std::vector<std::string>& notices);
    std::string LauncherLogPath() const;
    void ResetLauncherLog();
    bool IsPatchingDone();

    AutoResetEvent& doneEvent;
    UpdateRunMemory& memory;
    std::string name;
    std::string launcher;
    std::string launcherExe;
    std::string exe;
    std::string path;
    std::string updatesDir;
    std::string patchInfoUrl;
    bool trustLauncher = false;
    std::unique_ptr<HttpClient> webClient;
    XmlElement game;
    std::string clientVer;
    // For the state file: client_ver as the launcher wrote it, and what the
    // run did with which patch.
    std::string installedVer;
    UnixTime checkTime = 0;
    std::string runOutcome = "No new patch";
    std::string handledPatch;
    XmlElement feed;
    bool stoppedByLauncher = false;
    bool restartAnnounced = false;
    bool patchDownloaded = false;
};
