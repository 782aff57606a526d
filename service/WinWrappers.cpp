/*
 * Wraps Windows calls for the program's title, for closing another process's windows and for
 * launching programs through the shell.
 */
#include "WinWrappers.h"

#include "WriteLog.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstring>

std::string ApplicationTitle()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off; that and a failure's 0 both give an empty
    // title.
    std::string name(path, length < MAX_PATH ? length : 0);
    const std::size_t slash = name.find_last_of("\\:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Without a dot find returns npos, which erase would reject by throwing; the minimum turns it
    // into the name's end, so nothing is cut.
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
    // TRUE keeps the enumeration going, as a process can own several windows.
    return TRUE;
}

}

void CloseProcessWindows(HANDLE process)
{
    const DWORD processId = GetProcessId(process);
    EnumWindows(CloseAllWindowsCallback, static_cast<LPARAM>(processId));
}

UniqueHandle ShellRun(const std::string& program, const std::string& parameters, HWND owner)
{
    SHELLEXECUTEINFOA info;
    std::memset(&info, 0, sizeof info);
    // The record's own size: a fixed figure would only fit one word size.
    info.cbSize = sizeof info;
    // Asks for the process handle, which the returned UniqueHandle then owns, and keeps the shell
    // from showing its own error boxes.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = "runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info))
        return UniqueHandle(info.hProcess);
    info.lpVerb = "open";
    if (ShellExecuteExA(&info))
        return UniqueHandle(info.hProcess);
    return UniqueHandle();
}
