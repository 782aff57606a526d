#include "base/FileReplace.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

bool MoveIntoPlace(const std::string& temporary, const std::string& fileName)
{
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "rb"), &std::fclose);
        if (!file || fsync(fileno(file.get())) != 0)
            return false;
    }
    return std::rename(temporary.c_str(), fileName.c_str()) == 0;
}
