#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>

#include <string>

// Whether a program of this file name runs, wherever it lies.
bool ProgramRunningNamed(const std::string& fileName);

// Posts WM_CLOSE to every top-level window of the process and returns at once.
void CloseProcessWindows(HANDLE process);

// The service's close helper, Velmor.exe /CLOSEWINDOWS <pid>, started as the
// player in the player's session, which a service in session 0 cannot reach:
// it posts WM_CLOSE to that process's top-level windows on its own desktop,
// logging nothing (the player may not write the log), and its exit code is
// how many it posted to, or kCloseHelperRefused for an argument that is no
// process id.
inline constexpr char kCloseWindowsSwitch[] = "/CLOSEWINDOWS";
inline constexpr DWORD kCloseHelperRefused = 0x7FFFFFFF;
DWORD CloseWindowsHelper(const char* processId);

// What a start through the shell gave. The shell may start a program without
// handing over its process (it may pass the start on to another process).
struct ShellRunResult {
    bool started = false;
    UniqueHandle process;  // the new process, when the shell gave one
    DWORD error = 0;       // the system's error code of the last failed verb
};

// Starts a program through the shell with the elevation verb, and with the
// plain verb if that fails. A start without a process is not retried: the
// program may be running already, and a second one would follow.
ShellRunResult ShellRun(const std::string& program, const std::string& parameters, HWND owner);
