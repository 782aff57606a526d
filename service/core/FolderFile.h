#pragma once

#include <cstddef>
#include <string>

// A file of the game folder open for writing at its end: a patch's temporary
// file, its record, or the launcher's log while it is emptied. (Not named
// OpenFile: that is a function of windows.h.)
class FolderFile {
public:
    virtual ~FolderFile() = default;
    // Throws PlatformError.
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual long long Size() const = 0;
    // Reads from offset through this same handle, which lets nobody else
    // write the file; fewer bytes only at its end. Throws PlatformError.
    virtual std::size_t ReadAt(long long offset, char* data, std::size_t size) = 0;
    // The file goes, through the handle that was checked, when the object
    // does; throws PlatformError.
    virtual void Discard() = 0;
    // Gives this very file a new name beside it, never replacing one. 0 when
    // done, else the system's error; throws PlatformError with a refusal.
    virtual unsigned long RenameInside(const std::string& newName) = 0;
};
