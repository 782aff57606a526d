#include "base/FileAppend.h"

#include <cstdio>

#include <sys/stat.h>

bool AppendToFile(const std::string& fileName, const std::string& text)
{
    // Append mode here is the system's own: every write lands at the end.
    std::FILE* file = std::fopen(fileName.c_str(), "ab");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

long long FileSize(const std::string& fileName)
{
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0)
        return -1;
    return static_cast<long long>(status.st_size);
}
