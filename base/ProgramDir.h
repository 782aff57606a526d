#pragma once

#include <string>

// Directory of the running program without a trailing backslash; every file of
// the system is found relative to it. Set once, before the first log line.
// Never destroyed, so that threads still running while the process ends (a
// system shutdown) can read it.
extern std::string& ProgramDir;

// Joins a directory and a name with the platform's one delimiter (a backslash
// on Windows; the native test build uses "/").
std::string JoinPath(const std::string& directory, const std::string& name);

// The running program's file with its full path; empty when the system cannot
// tell it (a path too long for the call).
std::string ProgramPath();

// The program title of message boxes and of the User-Agent: the program file's
// name without directory, cut before its first dot, with every character after
// the first in lower case ("Velmor" for Velmor.exe).
std::string ApplicationTitle();
