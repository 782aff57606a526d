#include "service/win/ServiceHost.h"

#include "service/core/ConsoleArrival.h"

#include "service/core/ExceptionText.h"
#include "base/AsciiText.h"
#include "base/PlatformError.h"
#include "base/ProgramDir.h"
#include "base/UniqueHandle.h"
#include "win32/Win32ErrorText.h"
#include "service/win/WinWrappers.h"
#include "service/core/WriteLog.h"

#include <chrono>
#include <thread>

// ServiceMain is a plain callback that gets no object, so it finds the host here. The last host
// constructed is the one it serves.
ServiceHost* ServiceHost::instance_ = nullptr;

namespace {

// While the stop handler runs, progress is reported every second; the hint
// leaves room for a late report without the manager taking the service for
// hung.
const std::chrono::milliseconds kStopProgressInterval(1000);
const DWORD kStopWaitHintMs = 5000;
const DWORD kStartWaitHintMs = 1000;
// The control codes the system leaves to a service of its own.
const DWORD kFirstUserControl = 128;
const DWORD kLastUserControl = 255;

// Gives the system's text and the code, or "(error 5)" alone when there is no text for it.
std::string SystemMessage(DWORD code)
{
    std::string text = Win32ErrorText(code);
    if (!text.empty())
        text += ' ';
    return text + "(error " + std::to_string(code) + ")";
}

// The confirmation box of /INSTALL and /UNINSTALL; failure is empty on success.
void ShowResult(const std::string& displayName, const std::string& failure, const char* done, const char* failed)
{
    const std::string text = "The service " + displayName +
                             (failure.empty() ? std::string(done) : std::string(failed) + failure);
    MessageBoxA(nullptr, text.c_str(), ApplicationTitle().c_str(),
                MB_OK | (failure.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
}

}

// Takes "/install" and "-INSTALL" alike and skips the program name at index 0. Unknown switches
// and words without a leading sign are ignored.
ServiceSwitches ParseServiceSwitches(int argc, const char* const* argv)
{
    ServiceSwitches switches;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '/' && arg[0] != '-')
            continue;
        if (SameAsciiIgnoringCase(arg + 1, "INSTALL"))
            switches.install = true;
        else if (SameAsciiIgnoringCase(arg + 1, "UNINSTALL"))
            switches.uninstall = true;
        else if (SameAsciiIgnoringCase(arg + 1, "SILENT"))
            switches.silent = true;
    }
    return switches;
}

ServiceHost::ServiceHost(std::string name, std::string displayName)
    : name_(std::move(name)), displayName_(std::move(displayName))
{
    instance_ = this;
}

ServiceHost::~ServiceHost()
{
    instance_ = nullptr;
}

void ServiceHost::Run(const ServiceSwitches& switches)
{
    // With both switches given, install wins. Silent has no effect when serving.
    if (switches.install)
        Install(switches.silent);
    else if (switches.uninstall)
        Uninstall(switches.silent);
    else
        Serve();
}

void ServiceHost::Install(bool silent)
{
    std::string failure;
    {
        // The inner block closes the manager and service handles before ServiceAfterInstall runs
        // and before a message box waits for the user.
        ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
        if (!manager) {
            failure = SystemMessage(GetLastError());
        } else {
            // Quoted, so that a path with blanks cannot be read as another program.
            const std::string program = ProgramPath();
            if (program.empty())
                throw PlatformError("GetModuleFileName=" + std::to_string(GetLastError()));
            const std::string command = '"' + program + '"';
            ServiceHandle service(CreateServiceA(manager.get(), name_.c_str(), displayName_.c_str(),
                                                 SERVICE_QUERY_STATUS, SERVICE_WIN32_OWN_PROCESS,
                                                 SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, command.c_str(),
                                                 nullptr, nullptr, nullptr, nullptr, nullptr));
            if (!service)
                failure = SystemMessage(GetLastError());
        }
    }
    if (failure.empty())
        ServiceAfterInstall();
    if (!silent)
        ShowResult(displayName_, failure, " was installed.", " could not be installed: ");
}

void ServiceHost::Uninstall(bool silent)
{
    std::string failure;
    ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        failure = SystemMessage(GetLastError());
    } else {
        ServiceHandle service(OpenServiceA(manager.get(), name_.c_str(), DELETE));
        // DeleteService only marks the service; the manager removes it once it has stopped and its
        // open handles are closed.
        if (!service || !DeleteService(service.get()))
            failure = SystemMessage(GetLastError());
    }
    if (!silent)
        ShowResult(displayName_, failure, " was removed.", " could not be removed: ");
}

void ServiceHost::Serve()
{
    // The dispatcher call blocks until the service has stopped. It fails at once when the program
    // was started by hand rather than by the service manager.
    SERVICE_TABLE_ENTRYA table[] = {{&name_[0], ServiceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherA(table))
        throw PlatformError("StartServiceCtrlDispatcher=" + std::to_string(GetLastError()));
}

void WINAPI ServiceHost::ServiceMain(DWORD, LPSTR*)
{
    if (instance_)
        instance_->ServiceThread();
}

void ServiceHost::ServiceThread()
{
    controller_ = GetServiceController();
    SERVICE_STATUS_HANDLE handle = RegisterServiceCtrlHandlerExA(name_.c_str(), ControlHandlerEx, this);
    if (!handle) {
        const DWORD error = GetLastError();
        WRITE_LOG("ServiceHost::ServiceThread", "RegisterServiceCtrlHandler=" + std::to_string(error));
        // Without a status handle no state can be reported, and the dispatcher
        // would wait for one until the manager's time-out: the process ends
        // instead, which the manager takes at once for a stopped service.
        ExitProcess(error);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        statusHandle_ = handle;
    }
    RunHandlers();
}

DWORD WINAPI ServiceHost::ControlHandlerEx(DWORD code, DWORD eventType, LPVOID, LPVOID context)
{
    ServiceHost& host = *static_cast<ServiceHost*>(context);
    if (code != SERVICE_CONTROL_SESSIONCHANGE) {
        host.controller_(code);
        return NO_ERROR;
    }
    if (BringsAPlayerToTheConsole(eventType)) {
        std::lock_guard<std::mutex> lock(host.mutex_);
        host.controls_.push_back(code);
        host.controlArrived_.notify_one();
    }
    return NO_ERROR;
}

void ServiceHost::RunHandlers()
{
    ReportStatus(SERVICE_START_PENDING);
    bool started = false;
    try {
        ServiceStart(started);
    } catch (...) {
        started = false;
        LOG_EXCEPTION("ServiceHost::RunHandlers", "ServiceStart failed: ");
    }
    if (!started) {
        ReportStatus(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
        return;
    }
    ReportStatus(SERVICE_RUNNING);
    for (;;) {
        const DWORD code = NextControl();
        switch (code) {
        case SERVICE_CONTROL_STOP: {
            ReportStatus(SERVICE_STOP_PENDING);
            if (RunStopHandler()) {
                ReportStatus(SERVICE_STOPPED);
                return;
            }
            ReportStatus(SERVICE_RUNNING);
            break;
        }
        case SERVICE_CONTROL_SHUTDOWN:
            // There is no shutdown handler: the service's own threads end with
            // the process, without their stop steps.
            ReportStatus(SERVICE_STOP_PENDING);
            ReportStatus(SERVICE_STOPPED);
            return;
        case SERVICE_CONTROL_SESSIONCHANGE:
            try {
                ServicePlayerArrived();
            } catch (...) {
                LOG_EXCEPTION("ServiceHost::RunHandlers", "ServicePlayerArrived failed: ");
            }
            break;
        default:
            RunUserControl(code);
            break;
        }
    }
}

// An exception ends here, so that one failed user control does not take down the control loop.
void ServiceHost::RunUserControl(DWORD code)
{
    try {
        ServiceUserControl(code);
    } catch (...) {
        LOG_EXCEPTION("ServiceHost::RunHandlers", "ServiceUserControl failed: ");
    }
}

void ServiceHost::Controller(DWORD code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool stopping = code == SERVICE_CONTROL_STOP || code == SERVICE_CONTROL_SHUTDOWN;
    // The service's own codes run on the service thread too, which alone
    // creates and destroys what they act on.
    const bool own = code >= kFirstUserControl && code <= kLastUserControl;
    // Code 130 is queued and also answered with the current state below; interrogate, code 4, is
    // only answered.
    if (stopping || own) {
        controls_.push_back(code);
        controlArrived_.notify_one();
    }
    // A stop gets no answer here, because status_ may still say running; the service thread
    // reports the pending stop when it takes the code.
    if (!stopping && statusHandle_) {
        // Interrogate, the service's own codes and anything unknown: the
        // manager gets the state again.
        SetServiceStatus(statusHandle_, &status_);
    }
}

DWORD ServiceHost::NextControl()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition covers codes queued before the wait began as well as spurious wake-ups. Codes
    // leave in the order they came.
    controlArrived_.wait(lock, [this] { return !controls_.empty(); });
    const DWORD code = controls_.front();
    controls_.pop_front();
    return code;
}

// Runs ServiceStop on the service thread while a second thread keeps the manager informed. Returns
// false when the hook declines or throws.
bool ServiceHost::RunStopHandler()
{
    {
        // Must be set before the progress thread starts, which would otherwise find the stop
        // already over and return without reporting.
        std::lock_guard<std::mutex> lock(mutex_);
        stopHandlerRunning_ = true;
    }
    std::thread progress(&ServiceHost::ReportStopProgress, this);
    bool stopped = false;
    try {
        ServiceStop(stopped);
    } catch (...) {
        stopped = false;
        LOG_EXCEPTION("ServiceHost::RunHandlers", "ServiceStop failed: ");
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopHandlerRunning_ = false;
    }
    stopHandlerEnded_.notify_one();
    // Joined before returning, so that no late pending report can follow the stopped or running
    // state that RunHandlers sends next.
    progress.join();
    return stopped;
}

void ServiceHost::ReportStopProgress()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Waiting releases mutex_, so controls still get through; it is held again for the report,
    // hence the Locked variant, as ReportStatus would lock it a second time. The flag ends the
    // wait early when the handler finishes.
    while (!stopHandlerEnded_.wait_for(lock, kStopProgressInterval, [this] { return !stopHandlerRunning_; }))
        ReportStatusLocked(SERVICE_STOP_PENDING, NO_ERROR);
}

void ServiceHost::ReportStatus(DWORD state, DWORD exitCode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ReportStatusLocked(state, exitCode);
}

void ServiceHost::ReportStatusLocked(DWORD state, DWORD exitCode)
{
    const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status_.dwCurrentState = state;
    status_.dwControlsAccepted =
        state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_SESSIONCHANGE : 0;
    status_.dwWin32ExitCode = exitCode;
    status_.dwServiceSpecificExitCode = exitCode == ERROR_SERVICE_SPECIFIC_ERROR ? 1 : 0;
    status_.dwCheckPoint = pending ? status_.dwCheckPoint + 1 : 0;
    status_.dwWaitHint = state == SERVICE_STOP_PENDING ? kStopWaitHintMs
                         : state == SERVICE_START_PENDING ? kStartWaitHintMs
                                                          : 0;
    if (statusHandle_)
        SetServiceStatus(statusHandle_, &status_);
}

DWORD ServiceHost::CurrentState()
{
    return CurrentStatus().dwCurrentState;
}

// Returns a copy made under the lock, so that the fields belong to one report.
SERVICE_STATUS ServiceHost::CurrentStatus()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}
