#pragma once

#include <cstddef>

// A file of the game folder open for writing at its end: a patch's temporary
// file, its record, or the launcher's log while it is emptied. (Not named
// OpenFile: that is a function of windows.h.)
class FolderFile {
public:
    virtual ~FolderFile() = default;
    // Throws PlatformError.
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual long long Size() const = 0;
    // The file goes, through the handle that was checked, when the object
    // does; throws PlatformError.
    virtual void Discard() = 0;
};
