#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>

#include <string>

// The folder of the running test program, where win_probe.exe lies beside it.
std::string TestProgramDir();
// A fresh folder for this run of the test program, removed at its end.
std::string RunFolder();

// A copy of win_probe.exe, started. See probe.cpp for what it can be asked to do.
struct StartedProcess {
    UniqueHandle process;
    DWORD id = 0;
    std::string path;
};

// Copies win_probe.exe into RunFolder() under the given name and starts it
// with the given arguments. Throws on failure.
StartedProcess StartProbe(const std::string& fileName, const std::string& arguments);

// A process's exit code once it has ended within the wait; STILL_ACTIVE if
// it has not.
DWORD ExitCodeAfter(HANDLE process, DWORD milliseconds);

// Ends a probe that a test left running.
struct ProbeGuard {
    StartedProcess& probe;
    ~ProbeGuard()
    {
        if (WaitForSingleObject(probe.process.get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(probe.process.get(), 1);
    }
};
