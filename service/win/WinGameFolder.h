#pragma once

#include "service/core/GameFolder.h"
#include "win32/FolderContainment.h"

#include <string>

// The game's folder for an update run, on the real file system: every file
// opened, read, written or renamed through the folder's link checks.
class WinGameFolder : public GameFolder {
public:
    explicit WinGameFolder(const std::string& folder);

    bool Exists(const std::string& file) override;
    std::unique_ptr<FolderFile> Create(const std::string& file) override;
    std::unique_ptr<FolderFile> Resume(const std::string& file) override;
    std::unique_ptr<std::istream> OpenToRead(const std::string& file) override;
    std::string ExistingRefusal(const std::string& file) override;
    long long FreeBytes(const std::string& folder) override;

private:
    FolderContainment containment_;
};
