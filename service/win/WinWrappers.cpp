#include "WinWrappers.h"

#include "ShellStart.h"
#include "WriteLog.h"

#include <algorithm>
#include <cctype>

std::string ApplicationTitle()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const std::size_t slash = name.find_last_of("\\:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    name.erase(std::min(name.find('.'), name.size()));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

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
