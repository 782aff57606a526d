#include "tests/win32/ProbeProcess.h"

#include "base/PlatformError.h"
#include "tests/support/TempDir.h"

std::string TestProgramDir()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, length);
    return file.substr(0, file.find_last_of('\\'));
}

std::string RunFolder()
{
    // Made at the first call and removed when the program exits.
    static const TempDir folder;
    return folder.path();
}

StartedProcess StartProbe(const std::string& fileName, const std::string& arguments)
{
    StartedProcess started;
    started.path = RunFolder() + "\\" + fileName;
    if (!CopyFileA((TestProgramDir() + "\\win_probe.exe").c_str(), started.path.c_str(), FALSE))
        throw PlatformError("CopyFile=" + std::to_string(GetLastError()));
    // The quotes keep a path with blanks together as argv[0].
    std::string commandLine = '"' + started.path + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(started.path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        throw PlatformError("CreateProcess=" + std::to_string(GetLastError()));
    // Closes the thread handle on return; the process handle goes to the caller.
    UniqueHandle thread(info.hThread);
    started.process.reset(info.hProcess);
    started.id = info.dwProcessId;
    return started;
}

DWORD ExitCodeAfter(HANDLE process, DWORD milliseconds)
{
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}
