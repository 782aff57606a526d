#include "configurator/win/WinServiceControl.h"

#include <windows.h>

namespace {

// Wine lacks the 8-bit NotifyServiceStatusChangeA; the wide function takes the
// same record, differing only in the type of its service-names pointer.
SERVICE_NOTIFYW ServiceNotify;
std::function<void()> NotifyHandler;

void CALLBACK OnServiceNotify(PVOID)
{
    try {
        if (NotifyHandler)
            NotifyHandler();
    } catch (...) {
        // A callback of the system must not unwind into it.
    }
}

SC_HANDLE AsScHandle(ServiceControl::Handle handle)
{
    return reinterpret_cast<SC_HANDLE>(handle);
}

ServiceControl::Handle AsHandle(SC_HANDLE handle)
{
    return reinterpret_cast<ServiceControl::Handle>(handle);
}

}  // namespace

WinServiceControl::WinServiceControl() = default;

WinServiceControl::~WinServiceControl()
{
    NotifyHandler = nullptr;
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
    ServiceNotify.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    ServiceNotify.pfnNotifyCallback = &OnServiceNotify;
    return NotifyServiceStatusChangeW(AsScHandle(service), mask, &ServiceNotify);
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
                             reinterpret_cast<LPBYTE>(&ServiceNotify.ServiceStatus),
                             sizeof ServiceNotify.ServiceStatus, &needed))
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
    SERVICE_STATUS status;
    if (ControlService(AsScHandle(service), SERVICE_CONTROL_STOP, &status))
        return true;
    lastError_ = GetLastError();
    return false;
}

std::uint32_t WinServiceControl::NotificationStatus() const
{
    return ServiceNotify.dwNotificationStatus;
}

void WinServiceControl::SetNotificationStatus(std::uint32_t status)
{
    ServiceNotify.dwNotificationStatus = status;
}

ServiceControl::Status WinServiceControl::RecordedStatus() const
{
    Status status;
    status.currentState = ServiceNotify.ServiceStatus.dwCurrentState;
    status.processId = ServiceNotify.ServiceStatus.dwProcessId;
    return status;
}

void WinServiceControl::SetNotifyHandler(std::function<void()> handler)
{
    NotifyHandler = std::move(handler);
}
