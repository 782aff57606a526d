#pragma once

#include <string>

// Windows joins paths with a backslash; the native test build runs the same
// code on POSIX paths.
#ifdef _WIN32
const char PathDelimiter = '\\';
#else
const char PathDelimiter = '/';
#endif

inline std::string JoinPath(const std::string& directory, const std::string& name)
{
    return directory + PathDelimiter + name;
}
