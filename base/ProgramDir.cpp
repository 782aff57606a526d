/*
 * Builds paths and derives the program title from the path that the platform's ProgramPath
 * reports.
 */
#include "base/ProgramDir.h"

#include "base/AsciiText.h"

#include <algorithm>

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

std::string ApplicationTitle()
{
    std::string name = ProgramPath();
    const std::size_t slash = name.find_last_of("\\:/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Without a dot find returns npos, which erase would throw on; the minimum makes it erase
    // nothing.
    name.erase(std::min(name.find('.'), name.size()));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = LowerAscii(name[i]);
    return name;
}
