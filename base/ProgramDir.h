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
