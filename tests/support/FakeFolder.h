#pragma once

#include "base/PlatformError.h"
#include "service/core/GameFolder.h"
#include "tests/support/DemoGame.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// The game's folder in memory: its files by full name, and the names that
// lead out of it.
class FakeFolder : public GameFolder {
public:
    class File : public FolderFile {
    public:
        File(FakeFolder& folder, std::string name);
        ~File() override;
        void Write(const char* data, std::size_t size) override;
        long long Size() const override { return static_cast<long long>(folder_.files[name_].size()); }
        std::size_t ReadAt(long long offset, char* data, std::size_t size) override;
        void Discard() override { discarded_ = true; }
        unsigned long RenameInside(const std::string& newName) override;

    private:
        FakeFolder& folder_;
        std::string name_;
        bool discarded_ = false;
    };

    bool Exists(const std::string& file) override { return files.count(file) != 0; }
    std::unique_ptr<FolderFile> Create(const std::string& file) override;
    std::unique_ptr<FolderFile> Resume(const std::string& file) override;
    std::unique_ptr<std::istream> OpenToRead(const std::string& file) override;
    std::string ExistingRefusal(const std::string& file) override { return RefusalOf(file); }
    long long FreeBytes(const std::string& folder) override;
    // Another program writes into the file: the system lets it only while
    // no handle of the run holds the file.
    bool WrittenByAnother(const std::string& file, const std::string& bytes);

    std::map<std::string, std::string> files;
    std::set<std::string> leadingOut;
    // Read in place of the launcher's log, when set.
    std::streambuf* endlessLog = nullptr;
    long long fullAfter = -1;
    long long freeBytes = 1LL << 40;
    std::vector<std::string> spaceAskedFor;
    // How many of the run's handles hold each file.
    std::map<std::string, int> open;
    // Called as a file is read, before its bytes are.
    std::function<void(const std::string&)> onRead;

private:
    std::string RefusalOf(const std::string& file) const;
    void Refuse(const std::string& file) const;
};
