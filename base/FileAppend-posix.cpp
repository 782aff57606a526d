#include "base/FileAppend.h"

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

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

bool CopyFileOver(const std::string& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // An empty source gives the stream nothing to insert, which it reports
    // as a failure of its own.
    if (in.peek() != std::ifstream::traits_type::eof() && !(out << in.rdbuf()))
        return false;
    out.close();
    return !out.fail();
}

bool EmptyFile(const std::string& fileName)
{
    return truncate(fileName.c_str(), 0) == 0;
}
