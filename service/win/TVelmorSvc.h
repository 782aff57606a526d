#pragma once

#include "service/core/GameStateBook.h"
#include "service/core/KeptFeeds.h"
#include "service/core/RepeatedFailures.h"
#include "service/win/ServiceHost.h"

#include <memory>

class TServThread;

// The service object: starting the service creates the worker thread and
// stopping it destroys that thread again; all update work happens behind it.
class TVelmorSvc : public ServiceHost {
public:
    TVelmorSvc();
    ~TVelmorSvc() override;

    // Throws PlatformError "The service is already running" while a worker
    // thread exists; the existing one goes on.
    void ServiceStart(bool& started) override;
    // Throws PlatformError "The service is not running" without a worker
    // thread. Returns only once the worker and everything it runs have ended.
    void ServiceStop(bool& stopped) override;

protected:
    LPHANDLER_FUNCTION GetServiceController() override;
    void ServiceAfterInstall() override;

private:
    std::unique_ptr<TServThread> workerThread;
    // How far the launcher's log has been read. It outlives each update run
    // and each worker, as one value for the whole service process: a log
    // that a run could not empty is read on from there by the next run.
    // Only the one update run at a time touches it.
    long long launcherLogReadPos = 0;
    // The last feed of each game, for asking whether it changed; like the
    // read position it outlives the runs and the workers.
    KeptFeeds keptFeeds;
    // Kept like the read position, in memory only: the patches held back
    // after failing again and again, and every game's last run for the
    // state file.
    RepeatedFailures repeatedFailures;
    GameStateBook gameStates;
};

// The one service object. It lives until the program ends: a worker thread
// left running by a system shutdown ends with the process, never stopped.
extern TVelmorSvc* VelmorSvc;

// The control handler registered with the service control manager.
void WINAPI ServiceController(DWORD CtrlCode);
