#pragma once

#include "base/AutoResetEvent.h"
#include "game/GameEntry.h"
#include "http/HttpClient.h"
#include "service/core/DownloadRateLimits.h"
#include "service/core/Schedule.h"
#include "service/core/ServiceEvents.h"
#include "service/core/Thread.h"
#include "service/core/RunMessages.h"
#include "service/core/UpdateRun.h"
#include "service/core/UpdateRunMemory.h"
#include "service/win/WinDownloadSignals.h"
#include "service/win/WinGameFolder.h"
#include "service/win/WinPublisherSignature.h"
#include "service/win/WinLauncher.h"
#include "xml/XmlElement.h"

#include <memory>

// One update run of one game on a thread of its own, with the real server,
// game folder and launcher: the run itself (feed, download, patching through
// the launcher) is decided by UpdateRun. The thread starts when the
// constructor returns; destroying the object stops the run and waits for it.
class TDownloader : public Thread {
public:
    // doneEvent stays the caller's; it is set once the run has ended. due
    // and now are the schedule's, as UpdateRun takes them. memory is the
    // caller's too, kept from run to run by whoever makes the runs; this run
    // writes the state file from its game states as it ends. events hears
    // how the run ended. Throws XmlException when the game entry or the
    // launcher's configuration lacks something the run needs.
    TDownloader(AutoResetEvent& doneEvent, const XmlElement& game, UnixTime due, const UnixClock& now,
                UpdateRunMemory& memory, ServiceEvents& events);
    ~TDownloader() override;

    // Stops the run at once (a running transfer is broken off) and waits for
    // its thread. Does nothing the second time.
    void StopAndWait();

protected:
    void DoTerminate() override;
    void Execute() override;

private:
    AutoResetEvent& doneEvent;
    ServiceEvents& events;
    GameEntry game;
    std::unique_ptr<HttpClient> webClient;
    std::unique_ptr<WinGameFolder> folder;
    std::unique_ptr<WinLauncher> launcher;
    std::unique_ptr<DownloadRateLimits> rateLimits;
    std::unique_ptr<WinPublisherSignature> publisherKey;
    WinDownloadSignals signals;
    std::unique_ptr<DownloadConditions> conditions;
    std::unique_ptr<RunMessages> messages;
    std::unique_ptr<UpdateRun> run;
};
