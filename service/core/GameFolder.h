#pragma once

#include "service/core/FolderFile.h"

#include <iosfwd>
#include <memory>
#include <string>

// The game's folder, which players may write to: every file an update run
// touches is kept inside it, no link followed out. Names are full paths
// below the folder.
class GameFolder {
public:
    virtual ~GameFolder() = default;
    virtual bool Exists(const std::string& file) = 0;
    // A new empty file (an existing one emptied) or the existing one to
    // append to. Throws PlatformError with the reason it is refused or
    // cannot be opened.
    virtual std::unique_ptr<FolderFile> Create(const std::string& file) = 0;
    virtual std::unique_ptr<FolderFile> Resume(const std::string& file) = 0;
    // Shared with the launcher writing it. Null when it cannot be opened
    // (missing, or held by another program); throws PlatformError with
    // the refusal of a file that leads out of the folder.
    virtual std::unique_ptr<std::istream> OpenToRead(const std::string& file) = 0;
    // Why an existing file may not be used; empty when it may, or is
    // missing.
    virtual std::string ExistingRefusal(const std::string& file) = 0;
    // The bytes free to the service on the volume of this folder below
    // the game's. Throws PlatformError when it cannot be read.
    virtual long long FreeBytes(const std::string& folder) = 0;
};
