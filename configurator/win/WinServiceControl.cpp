#include "configurator/win/WinServiceControl.h"

#include "configurator/core/ServiceManagerValues.h"

namespace {

// The deciding code's copies of the manager's numbers, held to the system's.
namespace Scm = ServiceManagerValues;
static_assert(Scm::kScManagerQueryLockStatus == SC_MANAGER_QUERY_LOCK_STATUS);
static_assert(Scm::kScManagerModifyBootConfig == SC_MANAGER_MODIFY_BOOT_CONFIG);
static_assert(Scm::kServiceQueryStatusAndInterrogate == (SERVICE_QUERY_STATUS | SERVICE_INTERROGATE));
static_assert(Scm::kServiceStart == SERVICE_START);
static_assert(Scm::kServiceStop == SERVICE_STOP);
static_assert(Scm::kServiceUserDefinedControl == SERVICE_USER_DEFINED_CONTROL);
static_assert(Scm::kNotifyEveryState ==
              (SERVICE_NOTIFY_STOPPED | SERVICE_NOTIFY_START_PENDING | SERVICE_NOTIFY_STOP_PENDING |
               SERVICE_NOTIFY_RUNNING | SERVICE_NOTIFY_CONTINUE_PENDING | SERVICE_NOTIFY_PAUSE_PENDING |
               SERVICE_NOTIFY_PAUSED | SERVICE_NOTIFY_DELETE_PENDING));
static_assert(Scm::kWaitIoCompletion == WAIT_IO_COMPLETION);
static_assert(Scm::kErrorServiceMarkedForDelete == ERROR_SERVICE_MARKED_FOR_DELETE);
static_assert(Scm::kServiceStopped == SERVICE_STOPPED);
static_assert(Scm::kServiceStartPending == SERVICE_START_PENDING);
static_assert(Scm::kServiceStopPending == SERVICE_STOP_PENDING);
static_assert(Scm::kServiceRunning == SERVICE_RUNNING);
static_assert(Scm::kServiceContinuePending == SERVICE_CONTINUE_PENDING);
static_assert(Scm::kServicePausePending == SERVICE_PAUSE_PENDING);
static_assert(Scm::kServicePaused == SERVICE_PAUSED);

SC_HANDLE AsScHandle(ServiceControl::Handle handle)
{
    return reinterpret_cast<SC_HANDLE>(handle);
}

ServiceControl::Handle AsHandle(SC_HANDLE handle)
{
    return reinterpret_cast<ServiceControl::Handle>(handle);
}

}  // namespace

WinServiceControl::WinServiceControl()
{
    // The callback finds its instance through the record the system hands it.
    serviceNotify_.pContext = this;
}

void CALLBACK WinServiceControl::OnServiceNotify(PVOID notify)
{
    try {
        auto* self = static_cast<WinServiceControl*>(static_cast<SERVICE_NOTIFYW*>(notify)->pContext);
        if (self->notifyHandler_)
            self->notifyHandler_();
    } catch (...) {
        // A callback of the system must not unwind into it.
    }
}

ServiceControl::Handle WinServiceControl::OpenManager(std::uint32_t access)
{
    SC_HANDLE manager = OpenSCManagerA(nullptr, "ServicesActive", access);
    if (manager == nullptr)
        lastError_ = GetLastError();
    return AsHandle(manager);
}

ServiceControl::Handle WinServiceControl::OpenServiceByName(Handle manager, const std::string& name, std::uint32_t access)
{
    SC_HANDLE service = OpenServiceA(AsScHandle(manager), name.c_str(), access);
    if (service == nullptr)
        lastError_ = GetLastError();
    return AsHandle(service);
}

void WinServiceControl::Close(Handle handle)
{
    CloseServiceHandle(AsScHandle(handle));
}

std::uint32_t WinServiceControl::NotifyStatusChange(Handle service, std::uint32_t mask)
{
    serviceNotify_.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    serviceNotify_.pfnNotifyCallback = &WinServiceControl::OnServiceNotify;
    return NotifyServiceStatusChangeW(AsScHandle(service), mask, &serviceNotify_);
}

std::uint32_t WinServiceControl::WaitAlertable(std::uint32_t milliseconds)
{
    return SleepEx(milliseconds, TRUE);
}

void WinServiceControl::Sleep(std::uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

bool WinServiceControl::QueryStatus(Handle service)
{
    DWORD needed = 0;
    if (QueryServiceStatusEx(AsScHandle(service), SC_STATUS_PROCESS_INFO,
                             reinterpret_cast<LPBYTE>(&serviceNotify_.ServiceStatus),
                             sizeof serviceNotify_.ServiceStatus, &needed))
        return true;
    lastError_ = GetLastError();
    return false;
}

bool WinServiceControl::Start(Handle service)
{
    if (StartServiceA(AsScHandle(service), 0, nullptr))
        return true;
    lastError_ = GetLastError();
    return false;
}

bool WinServiceControl::Stop(Handle service)
{
    return SendControl(service, SERVICE_CONTROL_STOP);
}

bool WinServiceControl::SendControl(Handle service, std::uint32_t code)
{
    SERVICE_STATUS status;
    if (ControlService(AsScHandle(service), code, &status))
        return true;
    lastError_ = GetLastError();
    return false;
}

std::uint32_t WinServiceControl::NotificationStatus() const
{
    return serviceNotify_.dwNotificationStatus;
}

void WinServiceControl::SetNotificationStatus(std::uint32_t status)
{
    serviceNotify_.dwNotificationStatus = status;
}

ServiceControl::Status WinServiceControl::RecordedStatus() const
{
    Status status;
    status.currentState = serviceNotify_.ServiceStatus.dwCurrentState;
    status.processId = serviceNotify_.ServiceStatus.dwProcessId;
    return status;
}

void WinServiceControl::SetNotifyHandler(std::function<void()> handler)
{
    notifyHandler_ = std::move(handler);
}
