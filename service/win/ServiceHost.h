#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

// What the command line asks of the service program. Switches start with "/"
// or "-" and match in any letter case; the first argument (the program) is
// not a switch.
struct ServiceSwitches {
    bool install = false;
    bool uninstall = false;
    bool silent = false;
};
ServiceSwitches ParseServiceSwitches(int argc, const char* const* argv);

// A small service framework on the service control manager's API, for a
// program that hosts exactly one service of its own process. A derived class
// supplies the control handler and the start, stop and after-install steps.
class ServiceHost {
public:
    ServiceHost(std::string name, std::string displayName);
    virtual ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    const std::string& Name() const { return name_; }

    // Installs or uninstalls as the switches say (/INSTALL wins), or else
    // serves the service until it has stopped. Throws PlatformError when the
    // program was not started by the service control manager.
    void Run(const ServiceSwitches& switches);

    // The standard handling of one control request: stop, shutdown and
    // interrogate; a code of the service's own range goes to
    // ServiceUserControl. Called from the control handler.
    void Controller(DWORD code);

    // Start and stop handlers, as the service thread calls them. They may throw
    // and report success through their flag.
    virtual void ServiceStart(bool& started) = 0;
    virtual void ServiceStop(bool& stopped) = 0;
    // A control code from 128 to 255, run on the service thread between the
    // start and stop handlers. Codes it does not know it ignores.
    virtual void ServiceUserControl(DWORD) {}
    // A session change that may bring a player to the console, run on the
    // service thread like the codes above.
    virtual void ServicePlayerArrived() {}

    // The state last reported to the service control manager.
    DWORD CurrentState();
    // The whole status last reported.
    SERVICE_STATUS CurrentStatus();

protected:
    virtual LPHANDLER_FUNCTION GetServiceController() = 0;
    // Runs after the service was created by /INSTALL. Must not throw.
    virtual void ServiceAfterInstall() {}

    // The service thread's work: registers the control handler, or ends the
    // process when it cannot, then runs the handlers.
    void ServiceThread();
    // The service thread's work once the control handler is registered: the
    // start handler, then control requests until the service has stopped.
    void RunHandlers();

private:
    static void WINAPI ServiceMain(DWORD argc, LPSTR* argv);
    // Session changes come with their event, which the plain handler lacks;
    // every other code goes on to it.
    static DWORD WINAPI ControlHandlerEx(DWORD code, DWORD eventType, LPVOID eventData, LPVOID context);
    void Serve();
    void Install(bool silent);
    void Uninstall(bool silent);
    DWORD NextControl();
    void RunUserControl(DWORD code);
    // Runs the stop handler while a second thread reports stop-pending
    // progress, so that the manager sees a long stop alive.
    bool RunStopHandler();
    void ReportStopProgress();
    void ReportStatus(DWORD state, DWORD exitCode = NO_ERROR);
    void ReportStatusLocked(DWORD state, DWORD exitCode);

    std::string name_;
    std::string displayName_;

    std::mutex mutex_;
    std::condition_variable controlArrived_;
    std::deque<DWORD> controls_;
    std::condition_variable stopHandlerEnded_;
    bool stopHandlerRunning_ = false;
    SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
    LPHANDLER_FUNCTION controller_ = nullptr;
    SERVICE_STATUS status_{};

    static ServiceHost* instance_;
};
