#include "tests/support/FakeFolder.h"

FakeFolder::File::File(FakeFolder& folder, std::string name) : folder_(folder), name_(std::move(name))
{
    ++folder_.open[name_];
}

FakeFolder::File::~File()
{
    --folder_.open[name_];
    if (discarded_)
        folder_.files.erase(name_);
}

std::size_t FakeFolder::File::ReadAt(long long offset, char* data, std::size_t size)
{
    if (folder_.onRead)
        folder_.onRead(name_);
    const std::string& bytes = folder_.files[name_];
    if (offset >= static_cast<long long>(bytes.size()))
        return 0;
    return bytes.copy(data, size, static_cast<std::size_t>(offset));
}

unsigned long FakeFolder::File::RenameInside(const std::string& newName)
{
    folder_.Refuse(name_);
    const std::string target = name_.substr(0, name_.rfind('\\') + 1) + newName;
    if (folder_.Exists(target))
        return 183;
    folder_.files[target] = folder_.files[name_];
    folder_.files.erase(name_);
    --folder_.open[name_];
    name_ = target;
    ++folder_.open[name_];
    return 0;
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
    if (onRead)
        onRead(file);
    if (file == DemoGame::kLog && endlessLog != nullptr)
        return std::unique_ptr<std::istream>(new std::istream(endlessLog));
    if (!Exists(file))
        return nullptr;
    return std::unique_ptr<std::istream>(new std::istringstream(files[file]));
}

bool FakeFolder::WrittenByAnother(const std::string& file, const std::string& bytes)
{
    if (open[file] > 0)
        return false;
    files[file] = bytes;
    return true;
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
