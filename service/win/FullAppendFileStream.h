#pragma once

#include "base/UniqueHandle.h"

class FolderContainment;

#include <cstddef>
#include <string>

// The target of a patch download: a file whose size changes only by writing.
// Nothing can truncate or pre-extend it, so what the transfer writes lands
// where the download began: the end of a partial file or the start of a new one.
class TFullAppendFileStream {
public:
    enum class OpenMode {
        Resume,  // the existing file, read and write; others may read (sharing deletion), not write
        Create,  // a new empty file (emptying one of that name), read and write, not shared
    };

    // Throws PlatformError when the file can be neither opened nor created,
    // or when it is not, or not only, inside the containment's folder (a
    // junction or symbolic link on the way, a file with other names, or the
    // open file found elsewhere); a file created for nothing is removed
    // again.
    TFullAppendFileStream(const std::string& fileName, OpenMode mode, const FolderContainment& containment);
    TFullAppendFileStream(const TFullAppendFileStream&) = delete;
    TFullAppendFileStream& operator=(const TFullAppendFileStream&) = delete;

    // Writes everything at the file's end; throws PlatformError.
    void Write(const char* data, std::size_t size);
    long long Size() const;
    // Reads from offset through this handle, then goes back to the end for
    // the next write; fewer bytes only at the end. Throws PlatformError.
    std::size_t ReadAt(long long offset, char* data, std::size_t size);
    // The file goes when the stream is destroyed; throws PlatformError.
    void Discard();
    // This very file gets newName beside it (FolderContainment::RenameInside).
    DWORD RenameInside(const std::string& newName);

private:
    std::string fileName_;
    const FolderContainment& containment_;
    UniqueHandle file_;
};
