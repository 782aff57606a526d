#include "service/win/WinWrappers.h"

#include "base/NumberText.h"
#include "win32/Processes.h"
#include "win32/ShellStart.h"
#include "service/core/WriteLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct CloseRequest {
    DWORD processId;
    bool logged;
    DWORD posted;
};

BOOL CALLBACK CloseAllWindowsCallback(HWND window, LPARAM data)
{
    CloseRequest& request = *reinterpret_cast<CloseRequest*>(data);
    DWORD dwWinPid = 0;
    GetWindowThreadProcessId(window, &dwWinPid);
    if (dwWinPid == request.processId) {
        if (request.logged)
            WRITE_LOG("CloseAllWindowsCallback", "Closing dwWinPid=" + std::to_string(dwWinPid));
        PostMessageA(window, WM_CLOSE, 0, 0);
        ++request.posted;
    }
    return TRUE;
}

}

bool ProgramRunningNamed(const std::string& fileName)
{
    Processes processes;
    std::string tail = "\\" + fileName;
    return static_cast<bool>(processes.findProcess(tail, SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION));
}

void CloseProcessWindows(HANDLE process)
{
    CloseRequest request{GetProcessId(process), true, 0};
    EnumWindows(CloseAllWindowsCallback, reinterpret_cast<LPARAM>(&request));
}

DWORD CloseWindowsHelper(const char* processId)
{
    // Our own switch's argument, yet checked like any text from outside.
    const std::string text(processId);
    std::size_t end = 0;
    std::int64_t id = 0;
    if (text.size() > 10 || !ReadDecimal(text, end, id) || end != text.size() || id == 0 || id > 0xFFFFFFFFll)
        return kCloseHelperRefused;
    CloseRequest request{static_cast<DWORD>(id), false, 0};
    EnumWindows(CloseAllWindowsCallback, reinterpret_cast<LPARAM>(&request));
    return request.posted < kCloseHelperRefused ? request.posted : kCloseHelperRefused - 1;
}

ShellRunResult ShellRun(const std::string& program, const std::string& parameters, HWND owner)
{
    ShellRunResult result;
    for (const char* verb : {"runas", "open"}) {
        if (ShellStart(program, parameters, owner, verb, result.process)) {
            result.started = true;
            break;
        }
        // Read straight after the failure; the second verb's code replaces the first's.
        result.error = GetLastError();
    }
    return result;
}
