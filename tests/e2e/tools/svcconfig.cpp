// Reads a service's registration and state from the service control manager
// and sends it control codes; Wine's sc.exe has no "qc". Output is one
// "key=value" line per field.
//   svcconfig config NAME        registration, description, delayed start and
//                                failure actions ("restart:60000,none:0")
//   svcconfig status NAME        state, process id, accepted controls, exit codes
//   svcconfig control NAME CODE [COUNT [GAP_MS]]
//                                sends a control code (COUNT times, GAP_MS
//                                apart), prints the last answer
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reports on standard output in the same key=value form and gives the exit code for main to
// return. Callers use it straight after the failed call, before another API call can change the
// last error.
int Fail(const char* what)
{
    std::printf("error=%s %lu\n", what, GetLastError());
    return 1;
}

// A template because SERVICE_STATUS from ControlService and SERVICE_STATUS_PROCESS from
// QueryServiceStatusEx are unrelated types that share these field names.
template <typename Status>
void PrintStatus(const Status& status)
{
    std::printf("state=%lu\naccepted=%lu\nwin32exit=%lu\nspecificexit=%lu\ncheckpoint=%lu\nwaithint=%lu\n",
                status.dwCurrentState, status.dwControlsAccepted, status.dwWin32ExitCode,
                status.dwServiceSpecificExitCode, status.dwCheckPoint, status.dwWaitHint);
}

void PrintFailureActions(const SERVICE_FAILURE_ACTIONSW& failure)
{
    static const char* const kinds[] = {"none", "restart", "reboot", "run"};
    std::string actions;
    for (DWORD i = 0; i < failure.cActions; ++i) {
        const SC_ACTION& action = failure.lpsaActions[i];
        actions += std::string(actions.empty() ? "" : ",") + (action.Type < 4 ? kinds[action.Type] : "?") + ":" +
                   std::to_string(action.Delay);
    }
    std::printf("failurereset=%lu\nfailureactions=%s\n", failure.dwResetPeriod, actions.c_str());
}

int Config(SC_HANDLE service)
{
    DWORD needed = 0;
    QueryServiceConfigA(service, nullptr, 0, &needed);
    std::vector<char> buffer(needed + 1);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    if (!QueryServiceConfigA(service, config, static_cast<DWORD>(buffer.size()), &needed))
        return Fail("QueryServiceConfigA");
    std::string dependencies;
    for (const char* d = config->lpDependencies; d && *d; d += std::strlen(d) + 1)
        dependencies += std::string(dependencies.empty() ? "" : ",") + d;
    std::printf("type=%lu\nstart=%lu\nerrorcontrol=%lu\nbinary=%s\ngroup=%s\ntag=%lu\ndependencies=%s\naccount=%s\n"
                "display=%s\n",
                config->dwServiceType, config->dwStartType, config->dwErrorControl,
                config->lpBinaryPathName ? config->lpBinaryPathName : "",
                config->lpLoadOrderGroup ? config->lpLoadOrderGroup : "", config->dwTagId, dependencies.c_str(),
                config->lpServiceStartName ? config->lpServiceStartName : "",
                config->lpDisplayName ? config->lpDisplayName : "");
    needed = 0;
    QueryServiceConfig2A(service, SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &needed);
    std::vector<BYTE> text(needed + sizeof(SERVICE_DESCRIPTIONA));
    auto* description = reinterpret_cast<SERVICE_DESCRIPTIONA*>(text.data());
    if (!QueryServiceConfig2A(service, SERVICE_CONFIG_DESCRIPTION, text.data(), static_cast<DWORD>(text.size()),
                              &needed))
        return Fail("QueryServiceConfig2A");
    std::printf("description=%s\n", description->lpDescription ? description->lpDescription : "");

    needed = 0;
    QueryServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, nullptr, 0, &needed);
    std::vector<BYTE> actionsBuffer(needed + sizeof(SERVICE_FAILURE_ACTIONSW));
    auto* failure = reinterpret_cast<SERVICE_FAILURE_ACTIONSW*>(actionsBuffer.data());
    // A service manager that keeps no such setting (Wine's) says so in the
    // field; the other fields still count.
    if (!QueryServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, actionsBuffer.data(),
                              static_cast<DWORD>(actionsBuffer.size()), &needed))
        std::printf("failureactions=unreadable %lu\n", GetLastError());
    else
        PrintFailureActions(*failure);
    SERVICE_DELAYED_AUTO_START_INFO delayed = {};
    if (!QueryServiceConfig2W(service, SERVICE_CONFIG_DELAYED_AUTO_START_INFO, reinterpret_cast<BYTE*>(&delayed),
                              sizeof delayed, &needed))
        std::printf("delayed=unreadable %lu\n", GetLastError());
    else
        std::printf("delayed=%d\n", delayed.fDelayedAutostart ? 1 : 0);
    return 0;
}

// Uses the extended query because the plain SERVICE_STATUS has no process id. The id is 0 while
// the service is not running.
int Status(SC_HANDLE service)
{
    SERVICE_STATUS_PROCESS status;
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                              &needed))
        return Fail("QueryServiceStatusEx");
    PrintStatus(status);
    std::printf("pid=%lu\n", status.dwProcessId);
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: svcconfig config|status|control NAME [CODE]\n");
        return 2;
    }
    const std::string command = argv[1];
    ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return Fail("OpenSCManagerA");
    ServiceHandle service(OpenServiceA(manager.get(), argv[2],
                                       SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_STOP |
                                           SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL));
    if (!service)
        return Fail("OpenServiceA");
    if (command == "config")
        return Config(service.get());
    if (command == "status")
        return Status(service.get());
    if (command == "control" && argc > 3) {
        const unsigned long count = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1;
        const unsigned long gapMs = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 0;
        SERVICE_STATUS status;
        for (unsigned long sent = 0; sent < count; ++sent) {
            if (sent > 0)
                Sleep(gapMs);
            std::memset(&status, 0, sizeof status);
            if (!ControlService(service.get(), std::strtoul(argv[3], nullptr, 10), &status))
                return Fail("ControlService");
        }
        PrintStatus(status);
        return 0;
    }
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}
