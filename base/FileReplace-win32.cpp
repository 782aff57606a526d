#include "base/FileReplace.h"

#include "base/UniqueHandle.h"

#include <windows.h>

namespace {

// A reader that holds the file (an antivirus, an editor, an older
// configurator) keeps it from being replaced for a moment only.
constexpr int kReplaceTries = 10;
constexpr DWORD kReplacePauseMs = 50;

}

bool MoveIntoPlace(const std::string& temporary, const std::string& fileName)
{
    {
        UniqueHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !FlushFileBuffers(file.get()))
            return false;
    }
    for (int attempt = 1;; ++attempt) {
        // Write-through: the call returns once the new name is on the disk too.
        if (MoveFileExA(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt == kReplaceTries || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return false;
        Sleep(kReplacePauseMs);
    }
}

bool ReadReplaceableFile(const std::string& fileName, std::size_t maxBytes, std::string& text)
{
    UniqueHandle file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::string content;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            return false;
        if (read == 0)
            break;
        if (content.size() + read > maxBytes)
            return false;
        content.append(buffer, read);
    }
    text = content;
    return true;
}
