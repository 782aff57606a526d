#include "tests/support/FakeFolder.h"

FakeFolder::File::~File()
{
    if (discarded_)
        folder_.files.erase(name_);
}

void FakeFolder::File::Write(const char* data, std::size_t size)
{
    if (folder_.fullAfter >= 0 &&
        static_cast<long long>(folder_.files[name_].size() + size) > folder_.fullAfter)
        throw PlatformError("There is not enough space on the disk");
    folder_.files[name_].append(data, size);
}

std::unique_ptr<FolderFile> FakeFolder::Create(const std::string& file)
{
    Refuse(file);
    files[file].clear();
    return std::unique_ptr<FolderFile>(new File(*this, file));
}

std::unique_ptr<FolderFile> FakeFolder::Resume(const std::string& file)
{
    Refuse(file);
    return std::unique_ptr<FolderFile>(new File(*this, file));
}

std::unique_ptr<std::istream> FakeFolder::OpenToRead(const std::string& file)
{
    Refuse(file);
    if (file == DemoGame::kLog && endlessLog != nullptr)
        return std::unique_ptr<std::istream>(new std::istream(endlessLog));
    if (!Exists(file))
        return nullptr;
    return std::unique_ptr<std::istream>(new std::istringstream(files[file]));
}

unsigned long FakeFolder::RenameInside(const std::string& file, const std::string& newName)
{
    Refuse(file);
    const std::string target = file.substr(0, file.rfind('\\') + 1) + newName;
    if (Exists(target))
        return 183;
    files[target] = files[file];
    files.erase(file);
    return 0;
}

long long FakeFolder::FreeBytes(const std::string& folder)
{
    spaceAskedFor.push_back(folder);
    return freeBytes;
}

std::string FakeFolder::RefusalOf(const std::string& file) const
{
    return leadingOut.count(file) ? file + " leads out of " + DemoGame::kGame : "";
}

void FakeFolder::Refuse(const std::string& file) const
{
    const std::string refusal = RefusalOf(file);
    if (!refusal.empty())
        throw PlatformError(refusal);
}
