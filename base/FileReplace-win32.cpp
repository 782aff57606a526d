#include "base/FileReplace.h"

#include "base/UniqueHandle.h"

#include <windows.h>

bool MoveIntoPlace(const std::string& temporary, const std::string& fileName)
{
    {
        UniqueHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !FlushFileBuffers(file.get()))
            return false;
    }
    // Write-through: the call returns once the new name is on the disk too.
    return MoveFileExA(temporary.c_str(), fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
