#pragma once

#include "win32/UniqueHandle.h"

#include <windows.h>

#include <string>
#include <vector>

// The folder of the running test program (where win_probe.exe and the
// recording wtsapi32.dll lie), and a fresh folder per test run that is
// ProgramDir, so that Velmor.log can be read back.
std::string TestProgramDir();
std::string TestLogDir();

// The lines of Velmor.log in TestLogDir().
std::vector<std::string> LogLines();

// Copies win_probe.exe to TestLogDir() under the given name and starts it
// with the given arguments. Throws on failure.
struct StartedProcess {
    UniqueHandle process;
    DWORD id = 0;
    std::string path;
};
StartedProcess StartProbe(const std::string& fileName, const std::string& arguments);
