// The peer of the service benchmarks: a service that does nothing. It reports
// running, waits for its stop request on an event, and reports stopped.
//   minsvc NAME                 the bare service
//   minsvc NAME /imports        the same, with the system DLLs that Velmor.exe
//                               imports loaded, so that the figures tell our
//                               own cost from the cost of Wine's DLLs
//   minsvc NAME /pending        reports stop pending from its control handler
//                               before it signals the stop, as the system's
//                               documentation shows a service doing
// Built with MINSVC_HTTP as minsvchttp, which imports WinHTTP as Velmor.exe
// does:
//   minsvchttp NAME URL COUNT   once running, fetches URL COUNT times, one
//                               request after the other: the least a service
//                               that reads COUNT feeds over WinHTTP holds
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string serviceName;
bool reportPending = false;

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;

void Report(DWORD state)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = state == SERVICE_STOP_PENDING ? 1000 : 0;
    SetServiceStatus(statusHandle, &status);
}

#ifdef MINSVC_HTTP
std::wstring fetchUrl;
int fetchCount = 0;

void Fetch()
{
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {};
    wchar_t path[1024] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 1024;
    if (!WinHttpCrackUrl(fetchUrl.c_str(), 0, 0, &parts))
        return;
    InternetHandle session(WinHttpOpen(L"minsvc", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0));
    for (int i = 0; i < fetchCount && WaitForSingleObject(stopRequested, 0) == WAIT_TIMEOUT; ++i) {
        InternetHandle connection(WinHttpConnect(session.get(), host, parts.nPort, 0));
        InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", path, nullptr, nullptr, nullptr, 0));
        if (!WinHttpSendRequest(request.get(), nullptr, 0, nullptr, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.get(), nullptr))
            continue;
        char buffer[16384];
        DWORD read = 0;
        while (WinHttpReadData(request.get(), buffer, sizeof buffer, &read) && read > 0) {
        }
    }
}
#endif

void WINAPI Handler(DWORD code)
{
    if (code == SERVICE_CONTROL_STOP) {
        if (reportPending)
            Report(SERVICE_STOP_PENDING);
        SetEvent(stopRequested);
    }
}

void WINAPI ServiceMain(DWORD, LPSTR*)
{
    statusHandle = RegisterServiceCtrlHandlerA(serviceName.c_str(), Handler);
    if (!statusHandle)
        return;
    Report(SERVICE_RUNNING);
#ifdef MINSVC_HTTP
    Fetch();
#endif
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
    if (argc > 2 && std::strcmp(argv[2], "/pending") == 0)
        reportPending = true;
#ifdef MINSVC_HTTP
    if (argc < 4)
        return 2;
    fetchUrl.assign(argv[2], argv[2] + std::strlen(argv[2]));
    fetchCount = std::atoi(argv[3]);
#endif
    UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    stopRequested = event.get();
    SERVICE_TABLE_ENTRYA table[] = {{&serviceName[0], ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
