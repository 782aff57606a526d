/*
 * Reads the /proc/self/exe link; readlink writes no terminating null, so its length bounds the
 * string.
 */
#include "base/ProgramDir.h"

#include <unistd.h>

#include <climits>

std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}
