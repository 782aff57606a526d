/*
 * Writes the new content to the temporary file and leaves the swap to MoveIntoPlace.
 */
#include "base/FileReplace.h"

#include <cstdio>
#include <fstream>

bool ReplaceFileWith(const std::string& fileName, const std::string& temporary, const std::string& text)
{
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the stream's buffer, so a write error may show only after it.
        file.close();
        written = !file.fail();
    }
    if (written && MoveIntoPlace(temporary, fileName))
        return true;
    std::remove(temporary.c_str());
    return false;
}
