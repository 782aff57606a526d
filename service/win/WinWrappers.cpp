#include "service/win/WinWrappers.h"

#include "win32/Processes.h"
#include "win32/ShellStart.h"
#include "service/core/WriteLog.h"

namespace {

BOOL CALLBACK CloseAllWindowsCallback(HWND window, LPARAM processId)
{
    DWORD dwWinPid = 0;
    GetWindowThreadProcessId(window, &dwWinPid);
    if (dwWinPid == static_cast<DWORD>(processId)) {
        WRITE_LOG("CloseAllWindowsCallback", "Closing dwWinPid=" + std::to_string(dwWinPid));
        PostMessageA(window, WM_CLOSE, 0, 0);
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
    const DWORD processId = GetProcessId(process);
    EnumWindows(CloseAllWindowsCallback, static_cast<LPARAM>(processId));
}

ShellRunResult ShellRun(const std::string& program, const std::string& parameters, HWND owner)
{
    ShellRunResult result;
    for (const char* verb : {"runas", "open"}) {
        if (ShellStart(program, parameters, owner, verb, result.process)) {
            result.started = true;
            break;
        }
        result.error = GetLastError();
    }
    return result;
}
