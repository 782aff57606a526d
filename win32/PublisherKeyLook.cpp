/*
 * Judges the key file by one attribute query, without opening it, and joins the result with the
 * caller's flag.
 */
#include "win32/PublisherKeyLook.h"

#include <windows.h>

InstalledPublisherKey LookAtPublisherKey(const std::string& fileName, bool recorded)
{
    InstalledPublisherKey::KeyFile file = InstalledPublisherKey::KeyFile::Present;
    if (GetFileAttributesA(fileName.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // Only these two errors show absence; after another, such as access denied, the file may
        // still exist.
        file = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? InstalledPublisherKey::KeyFile::Missing
                                                                              : InstalledPublisherKey::KeyFile::Unknown;
    }
    return InstalledPublisherKey(fileName, file, recorded);
}
