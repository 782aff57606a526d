#pragma once

#include "service/core/FolderFile.h"

#include <memory>
#include <string>

// A patch as its checks found it, held open from them until the launcher
// runs, so that nobody else writes, renames or deletes it meanwhile.
struct HeldPatch {
    std::string file;  // its name now
    std::unique_ptr<FolderFile> open;
};
