/*
 * Makes the replacement with fsync and rename, and reads such a file back in blocks up to a size
 * limit.
 */
#include "base/FileReplace.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

bool MoveIntoPlace(const std::string& temporary, const std::string& fileName)
{
    {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on incomplete content.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "rb"), &std::fclose);
        if (!file || fsync(fileno(file.get())) != 0)
            return false;
    }
    return std::rename(temporary.c_str(), fileName.c_str()) == 0;
}

bool ReadReplaceableFile(const std::string& fileName, std::size_t maxBytes, std::string& text)
{
    // A rename replaces a file that is open here as it is.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    std::string content;
    char buffer[4096];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so a file of exactly maxBytes still passes.
        if (content.size() + read > maxBytes)
            return false;
        content.append(buffer, read);
    }
    if (std::ferror(file.get()))
        return false;
    // Assigned only after a complete read; a failure leaves the caller's text alone.
    text = content;
    return true;
}
