#include "service/win/WinGameFolder.h"

#include "base/PlatformError.h"
#include "service/win/FullAppendFileStream.h"
#include "win32/HandleInputBuffer.h"

#include <windows.h>

#include <istream>
#include <limits>
#include <string>
#include <utility>

namespace {

class AppendFile : public FolderFile {
public:
    AppendFile(const std::string& file, TFullAppendFileStream::OpenMode mode, const FolderContainment& containment)
        : stream_(file, mode, containment)
    {
    }
    void Write(const char* data, std::size_t size) override { stream_.Write(data, size); }
    long long Size() const override { return stream_.Size(); }
    std::size_t ReadAt(long long offset, char* data, std::size_t size) override
    {
        return stream_.ReadAt(offset, data, size);
    }
    void Discard() override { stream_.Discard(); }
    unsigned long RenameInside(const std::string& newName) override { return stream_.RenameInside(newName); }

private:
    TFullAppendFileStream stream_;
};

// A stream that owns the buffer it reads through.
class HandleStream : public std::istream {
public:
    // The base is built before buffer_ exists, so it starts with no buffer; rdbuf then attaches
    // the finished one and clears the error state that the null buffer set.
    explicit HandleStream(UniqueHandle file) : std::istream(nullptr), buffer_(std::move(file)) { rdbuf(&buffer_); }

private:
    HandleInputBuffer buffer_;
};

}

WinGameFolder::WinGameFolder(const std::string& folder) : containment_(folder) {}

bool WinGameFolder::Exists(const std::string& file)
{
    // True for a folder as well as a file.
    return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<FolderFile> WinGameFolder::Create(const std::string& file)
{
    return std::unique_ptr<FolderFile>(
        new AppendFile(file, TFullAppendFileStream::OpenMode::Create, containment_));
}

std::unique_ptr<FolderFile> WinGameFolder::Resume(const std::string& file)
{
    return std::unique_ptr<FolderFile>(
        new AppendFile(file, TFullAppendFileStream::OpenMode::Resume, containment_));
}

std::unique_ptr<std::istream> WinGameFolder::OpenToRead(const std::string& file)
{
    UniqueHandle handle = containment_.OpenToRead(file);
    // An empty handle becomes a null pointer, so a caller must test the result before reading.
    if (!handle)
        return nullptr;
    return std::unique_ptr<std::istream>(new HandleStream(std::move(handle)));
}

std::string WinGameFolder::ExistingRefusal(const std::string& file)
{
    return containment_.ExistingRefusal(file);
}

long long WinGameFolder::FreeBytes(const std::string& folder)
{
    // The space this account may use: quotas included.
    ULARGE_INTEGER available;
    // The added backslash is needed for a UNC folder name.
    if (!GetDiskFreeSpaceExA((folder + "\\").c_str(), &available, nullptr, nullptr))
        throw PlatformError("Reading the free space of " + folder + " failed, error " +
                            std::to_string(GetLastError()));
    // The unsigned count is capped before the cast: 2^63 bytes would turn negative, and gives 2^63
    // - 1 instead.
    const unsigned long long largest = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    return static_cast<long long>(available.QuadPart < largest ? available.QuadPart : largest);
}
