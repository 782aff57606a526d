// The peer of the service benchmarks: a service that does nothing. It reports
// running, waits for its stop request on an event, and reports stopped.
//   minsvc NAME            the bare service
//   minsvc NAME /imports   the same, with the system DLLs that Velmor.exe
//                          imports loaded, so that the figures tell our own
//                          cost from the cost of Wine's DLLs
#include "UniqueHandle.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

std::string serviceName;

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;

void Report(DWORD state)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(statusHandle, &status);
}

void WINAPI Handler(DWORD code)
{
    if (code == SERVICE_CONTROL_STOP)
        SetEvent(stopRequested);
}

void WINAPI ServiceMain(DWORD, LPSTR*)
{
    statusHandle = RegisterServiceCtrlHandlerA(serviceName.c_str(), Handler);
    if (!statusHandle)
        return;
    Report(SERVICE_RUNNING);
    WaitForSingleObject(stopRequested, INFINITE);
    Report(SERVICE_STOPPED);
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    serviceName = argv[1];
    if (argc > 2 && std::strcmp(argv[2], "/imports") == 0)
        for (const char* dll : {"shell32.dll", "user32.dll", "winhttp.dll", "wtsapi32.dll"})
            LoadLibraryA(dll);
    UniqueHandle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    stopRequested = event.get();
    SERVICE_TABLE_ENTRYA table[] = {{&serviceName[0], ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
