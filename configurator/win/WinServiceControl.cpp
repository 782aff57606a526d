#include "configurator/win/WinServiceControl.h"

#include "base/ServiceControlCodes.h"
#include "base/UniqueHandle.h"

namespace {

// The status is asked for in every state a service can be in, and delete
// pending; not for its creation or deletion.
const DWORD EveryState = SERVICE_NOTIFY_STOPPED | SERVICE_NOTIFY_START_PENDING | SERVICE_NOTIFY_STOP_PENDING |
                         SERVICE_NOTIFY_RUNNING | SERVICE_NOTIFY_CONTINUE_PENDING | SERVICE_NOTIFY_PAUSE_PENDING |
                         SERVICE_NOTIFY_PAUSED | SERVICE_NOTIFY_DELETE_PENDING;
static_assert(EveryState == 0x27F, "seven states and delete pending");
// The manager passes a service only the codes of its own range.
static_assert(ServiceControlCodes::kCheckEveryGameNow >= 128 && ServiceControlCodes::kCheckEveryGameNow <= 255,
              "a code of the service's own");

const DWORD NotificationWait = 10000;

using Installation = ServiceControl::Installation;

}  // namespace

WinServiceControl::WinServiceControl(std::string serviceName) : serviceName_(std::move(serviceName)) {}

// The look reads the record itself once the wait ends.
void CALLBACK WinServiceControl::OnServiceNotify(PVOID) {}

ServiceState WinServiceControl::StateOf(DWORD currentState)
{
    switch (currentState) {
    case SERVICE_STOPPED: return ServiceState::Stopped;
    case SERVICE_START_PENDING: return ServiceState::StartPending;
    case SERVICE_STOP_PENDING: return ServiceState::StopPending;
    case SERVICE_RUNNING: return ServiceState::Running;
    case SERVICE_CONTINUE_PENDING: return ServiceState::ContinuePending;
    case SERVICE_PAUSE_PENDING: return ServiceState::PausePending;
    case SERVICE_PAUSED: return ServiceState::Paused;
    default: return ServiceState::Unknown;
    }
}

ServiceControl::Look WinServiceControl::LookAtService()
{
    Look look;
    ServiceHandle manager(OpenSCManagerA(nullptr, "ServicesActive", SC_MANAGER_QUERY_LOCK_STATUS));
    if (!manager) {
        look.installation = Installation::Unknown;
        look.failure = Failure{"OpenSCManager", GetLastError()};
        return look;
    }
    ServiceHandle service(
        OpenServiceA(manager.get(), serviceName_.c_str(), SERVICE_QUERY_STATUS | SERVICE_INTERROGATE));
    if (!service) {
        look.installation = Installation::NotInstalled;
        return look;
    }
    ReadInstallation(service.get(), look);
    // No notification fills the record of a service marked for deletion, and
    // the record keeps saying so until one does: ask directly.
    if (serviceNotify_.dwNotificationStatus == ERROR_SERVICE_MARKED_FOR_DELETE) {
        DWORD needed = 0;
        if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO,
                                  reinterpret_cast<LPBYTE>(&serviceNotify_.ServiceStatus),
                                  sizeof serviceNotify_.ServiceStatus, &needed)) {
            look.failure = Failure{"QueryServiceStatusEx", GetLastError()};
            return look;
        }
    }
    look.state = StateOf(serviceNotify_.ServiceStatus.dwCurrentState);
    look.processId = serviceNotify_.ServiceStatus.dwProcessId;
    return look;
}

void WinServiceControl::ReadInstallation(SC_HANDLE service, Look& look)
{
    serviceNotify_.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
    serviceNotify_.pfnNotifyCallback = &WinServiceControl::OnServiceNotify;
    const DWORD registered = NotifyServiceStatusChangeW(service, EveryState, &serviceNotify_);
    if (registered == ERROR_SERVICE_MARKED_FOR_DELETE) {
        serviceNotify_.dwNotificationStatus = ERROR_SERVICE_MARKED_FOR_DELETE;
        look.installation = Installation::MarkedForDeletion;
    } else if (registered != ERROR_SUCCESS) {
        look.installation = Installation::NotRegistered;
        look.code = registered;
    } else if (SleepEx(NotificationWait, TRUE) != WAIT_IO_COMPLETION) {
        look.installation = Installation::Unanswered;
    } else if (serviceNotify_.dwNotificationStatus == ERROR_SUCCESS) {
        look.installation = Installation::Installed;
    } else if (serviceNotify_.dwNotificationStatus == ERROR_SERVICE_MARKED_FOR_DELETE) {
        look.installation = Installation::MarkedForDeletion;
    } else {
        look.installation = Installation::OtherStatus;
        look.code = serviceNotify_.dwNotificationStatus;
    }
}

template <typename Request>
std::optional<ServiceControl::Failure> WinServiceControl::RequestService(DWORD access, const char* call,
                                                                         Request request)
{
    ServiceHandle manager(OpenSCManagerA(nullptr, "ServicesActive", SC_MANAGER_MODIFY_BOOT_CONFIG));
    if (!manager)
        return Failure{"OpenSCManager", GetLastError()};
    ServiceHandle service(OpenServiceA(manager.get(), serviceName_.c_str(), access));
    if (!service)
        return Failure{"OpenService", GetLastError()};
    if (!request(service.get()))
        return Failure{call, GetLastError()};
    return std::nullopt;
}

std::optional<ServiceControl::Failure> WinServiceControl::Start()
{
    return RequestService(SERVICE_START, "StartService",
                          [](SC_HANDLE service) { return StartServiceA(service, 0, nullptr); });
}

std::optional<ServiceControl::Failure> WinServiceControl::Stop()
{
    return RequestService(SERVICE_STOP, "ControlService", [](SC_HANDLE service) {
        SERVICE_STATUS status;
        return ControlService(service, SERVICE_CONTROL_STOP, &status);
    });
}

std::optional<ServiceControl::Failure> WinServiceControl::CheckNow()
{
    return RequestService(SERVICE_USER_DEFINED_CONTROL, "ControlService", [](SC_HANDLE service) {
        SERVICE_STATUS status;
        return ControlService(service, ServiceControlCodes::kCheckEveryGameNow, &status);
    });
}

void WinServiceControl::Pause(std::uint32_t milliseconds)
{
    Sleep(milliseconds);
}
