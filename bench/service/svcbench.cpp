// Times the service control manager's view of a service from inside the
// prefix, without sc.exe's start-up in the figure.
//   svcbench install NAME PROGRAM [ARGS]  registers "PROGRAM" ARGS as a
//                                   demand-start service
//   svcbench uninstall NAME
//   svcbench start NAME             starts it, prints ms until it reports running
//   svcbench stop NAME              stops it, prints ms until it reports stopped
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what)
{
    std::printf("error=%s %lu\n", what, GetLastError());
    return 1;
}

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Polls every millisecond: the figure's resolution, and cheap beside a stop.
int WaitForState(SC_HANDLE service, DWORD state, double began)
{
    for (;;) {
        SERVICE_STATUS status;
        if (!QueryServiceStatus(service, &status))
            return Fail("QueryServiceStatus");
        if (status.dwCurrentState == state) {
            std::printf("ms=%.2f\n", Now() - began);
            return 0;
        }
        if (Now() - began > 60000)
            return Fail("timeout");
        Sleep(1);
    }
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: svcbench install|uninstall|start|stop NAME [PROGRAM]\n");
        return 2;
    }
    const std::string command = argv[1];
    ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return Fail("OpenSCManagerA");
    if (command == "install" && argc > 3) {
        std::string path = std::string("\"") + argv[3] + "\"";
        for (int i = 4; i < argc; ++i)
            path += std::string(" ") + argv[i];
        ServiceHandle service(CreateServiceA(manager.get(), argv[2], argv[2], SERVICE_QUERY_STATUS,
                                             SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                             path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        return service ? 0 : Fail("CreateServiceA");
    }
    ServiceHandle service(OpenServiceA(manager.get(), argv[2], SERVICE_ALL_ACCESS));
    if (!service)
        return Fail("OpenServiceA");
    if (command == "uninstall")
        return DeleteService(service.get()) ? 0 : Fail("DeleteService");
    const double began = Now();
    if (command == "start")
        return StartServiceA(service.get(), 0, nullptr) ? WaitForState(service.get(), SERVICE_RUNNING, began)
                                                         : Fail("StartServiceA");
    if (command == "stop") {
        SERVICE_STATUS status;
        return ControlService(service.get(), SERVICE_CONTROL_STOP, &status)
                   ? WaitForState(service.get(), SERVICE_STOPPED, began)
                   : Fail("ControlService");
    }
    return 2;
}
