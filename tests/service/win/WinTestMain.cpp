#include "tests/service/win/WinTestSupport.h"

#include "base/PlatformError.h"
#include "base/ProgramDir.h"

#include <gtest/gtest.h>

#include <fstream>

std::string TestProgramDir()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, length);
    return file.substr(0, file.find_last_of('\\'));
}

std::string TestLogDir()
{
    static const std::string dir = [] {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // Process ids come back soon under Wine: the tick count keeps runs apart.
        std::string name = std::string(temp) + "velmor-win-tests-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(GetTickCount());
        CreateDirectoryA(name.c_str(), nullptr);
        DeleteFileA((name + "\\Velmor.log").c_str());
        return name;
    }();
    return dir;
}

std::vector<std::string> LogLines()
{
    std::ifstream log(TestLogDir() + "\\Velmor.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

StartedProcess StartProbe(const std::string& fileName, const std::string& arguments)
{
    StartedProcess started;
    started.path = TestLogDir() + "\\" + fileName;
    if (!CopyFileA((TestProgramDir() + "\\win_probe.exe").c_str(), started.path.c_str(), FALSE))
        throw PlatformError("CopyFile=" + std::to_string(GetLastError()));
    std::string commandLine = '"' + started.path + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(started.path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        throw PlatformError("CreateProcess=" + std::to_string(GetLastError()));
    UniqueHandle thread(info.hThread);
    started.process.reset(info.hProcess);
    started.id = info.dwProcessId;
    return started;
}

int main(int argc, char** argv)
{
    // Before the first log line: the log's path is fixed by its first use.
    ProgramDir = TestLogDir();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
