#pragma once

#include "service/core/UpdateRun.h"
#include "win32/FolderContainment.h"

#include <string>

// The game's folder for an update run, on the real file system: every file
// opened, read, written or renamed through the folder's link checks.
class WinGameFolder : public UpdateRun::GameFolder {
public:
    explicit WinGameFolder(const std::string& folder);

    bool Exists(const std::string& file) override;
    std::unique_ptr<UpdateRun::OpenFile> Create(const std::string& file) override;
    std::unique_ptr<UpdateRun::OpenFile> Resume(const std::string& file) override;
    std::unique_ptr<std::istream> OpenToRead(const std::string& file) override;
    std::string ExistingRefusal(const std::string& file) override;
    long long FreeBytes(const std::string& folder) override;

private:
    FolderContainment containment_;
};
