/*
 * Moves whole files between disk and strings byte for byte: both directions open in binary mode,
 * so line ends are not translated on Windows.
 */
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string content;
    char buffer[4096];
    // The last read comes up short and fails, yet gcount still tells its bytes: 5000 bytes arrive
    // as 4096 and then 904.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    return content;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

bool FileExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
