#pragma once

#include "UniqueHandle.h"

#include <windows.h>

#include <string>

// The program title of message boxes and of the User-Agent: the program file's
// name without directory, cut before its first dot, with every character after
// the first in lower case ("Velmor" for Velmor.exe).
std::string ApplicationTitle();

// Posts WM_CLOSE to every top-level window of the process and returns at once.
void CloseProcessWindows(HANDLE process);

// Starts a program through the shell with the elevation verb, and with the
// plain verb if that fails. Returns the new process, or an empty handle.
UniqueHandle ShellRun(const std::string& program, const std::string& parameters, HWND owner);
