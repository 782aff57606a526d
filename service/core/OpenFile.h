#pragma once

#include <cstddef>

// A patch's temporary file, or the launcher's log while it is emptied, open
// for writing at its end.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // Throws PlatformError.
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual long long Size() const = 0;
    // The file goes, through the handle that was checked, when the object
    // does; throws PlatformError.
    virtual void Discard() = 0;
};
