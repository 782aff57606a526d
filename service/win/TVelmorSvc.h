#pragma once

#include "service/core/ServiceEvents.h"
#include "service/core/UpdateRunMemory.h"
#include "service/core/KeptMessageRelay.h"
#include "service/win/ServiceHost.h"
#include "service/win/WinEventSource.h"
#include "win32/WakeTimer.h"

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
    // The configurator's "Check now": every game is checked in the next pass.
    void ServiceUserControl(DWORD code) override;
    // A player at the console: a patch waiting for one is applied now.
    void ServicePlayerArrived() override;

    // The log refused a line: the administrators hear it in the event log.
    void LogNotWritable(const std::string& logPath) { events.LogNotWritable(logPath); }

protected:
    LPHANDLER_FUNCTION GetServiceController() override;
    void ServiceAfterInstall() override;

private:
    // The administrators' events, before the worker that reports to them.
    WinEventSource eventSource;
    ServiceEvents events{eventSource, CurrentUnixTime};
    // Sets the wake timer for the hours' start, when the configuration asks
    // for it. On the manager's thread, between two runs.
    void WakeForHours(UnixTime begins);

    std::unique_ptr<TServThread> workerThread;
    UpdateRunMemory runMemory;
    std::unique_ptr<KeptMessageRelay> messageRelay;
    WakeTimer wakeTimer;
    bool wakeRefusalTold = false;
};

// The one service object. It lives until the program ends: a worker thread
// left running by a system shutdown ends with the process, never stopped.
extern TVelmorSvc* VelmorSvc;

// The control handler registered with the service control manager.
void WINAPI ServiceController(DWORD CtrlCode);
