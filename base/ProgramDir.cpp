#include "ProgramDir.h"

std::string& ProgramDir = *new std::string(".");

std::string JoinPath(const std::string& directory, const std::string& name)
{
#ifdef _WIN32
    const char delimiter = '\\';
#else
    const char delimiter = '/';
#endif
    return directory + delimiter + name;
}
