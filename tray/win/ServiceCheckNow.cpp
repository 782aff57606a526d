#include "tray/win/ServiceCheckNow.h"

#include "base/ServiceControlCodes.h"
#include "base/UniqueHandle.h"

#include <windows.h>

unsigned long SendServiceCheckNow()
{
    ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return GetLastError();
    ServiceHandle service(
        OpenServiceA(manager.get(), ServiceControlCodes::kServiceName, SERVICE_USER_DEFINED_CONTROL));
    if (!service)
        return GetLastError();
    SERVICE_STATUS status = {};
    if (!ControlService(service.get(), ServiceControlCodes::kCheckEveryGameNow, &status))
        return GetLastError();
    return 0;
}
