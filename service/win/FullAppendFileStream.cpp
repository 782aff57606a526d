#include "service/win/FullAppendFileStream.h"

#include "base/PlatformError.h"
#include "win32/FolderContainment.h"

#include <windows.h>

#include <algorithm>

namespace {

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& fileName, DWORD error)
{
    throw PlatformError(what + " " + fileName + " failed, error " + std::to_string(error));
}

// Removes the open file when its last handle closes: the file that was
// checked goes, not whatever its name leads to by then.
bool MarkForDeletion(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}

TFullAppendFileStream::TFullAppendFileStream(const std::string& fileName, OpenMode mode,
                                             const FolderContainment& containment)
    : fileName_(fileName), containment_(containment)
{
    std::string refusal = containment.LinkRefusal(fileName);
    if (!refusal.empty())
        throw PlatformError(refusal);
    // A new file is made only where no name exists, so that not even a
    // dangling link is followed; an existing one is emptied only once its
    // open handle is known to lie inside the folder.
    const bool resume = mode == OpenMode::Resume;
    // Delete rights, so that a file found unfit is removed through this
    // handle: readers of a resumed file must share deletion.
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    bool created = false;
    if (!resume) {
        file_.reset(CreateFileA(fileName.c_str(), access, 0, nullptr, CREATE_NEW, flags, nullptr));
        created = static_cast<bool>(file_);
        if (!file_ && GetLastError() != ERROR_FILE_EXISTS)
            ThrowFileError("Creating", fileName, GetLastError());
    }
    if (!file_) {
        file_.reset(CreateFileA(fileName.c_str(), access, resume ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                                flags, nullptr));
        if (!file_)
            ThrowFileError(resume ? "Opening" : "Creating", fileName, GetLastError());
    }
    refusal = containment.HandleRefusal(file_.get(), fileName);
    if (!refusal.empty()) {
        if (created)
            MarkForDeletion(file_.get());
        throw PlatformError(refusal);
    }
    if (!resume && !created && !SetEndOfFile(file_.get()))
        ThrowFileError("Emptying", fileName, GetLastError());
    // What is written goes after the bytes held.
    const LARGE_INTEGER none = {};
    if (!SetFilePointerEx(file_.get(), none, nullptr, FILE_END))
        ThrowFileError("Seeking in", fileName, GetLastError());
}

void TFullAppendFileStream::Write(const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_.get(), data, chunk, &written, nullptr))
            ThrowFileError("Writing", fileName_, GetLastError());
        if (written == 0)
            ThrowFileError("Writing", fileName_, ERROR_WRITE_FAULT);
        data += written;
        size -= written;
    }
}

long long TFullAppendFileStream::Size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.get(), &size))
        ThrowFileError("Measuring", fileName_, GetLastError());
    return size.QuadPart;
}

std::size_t TFullAppendFileStream::ReadAt(long long offset, char* data, std::size_t size)
{
    LARGE_INTEGER from;
    from.QuadPart = offset;
    if (!SetFilePointerEx(file_.get(), from, nullptr, FILE_BEGIN))
        ThrowFileError("Seeking in", fileName_, GetLastError());
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    const bool done = ReadFile(file_.get(), data, chunk, &read, nullptr) != 0;
    const DWORD error = GetLastError();
    const LARGE_INTEGER none = {};
    if (!SetFilePointerEx(file_.get(), none, nullptr, FILE_END))
        ThrowFileError("Seeking in", fileName_, GetLastError());
    if (!done)
        ThrowFileError("Reading", fileName_, error);
    return read;
}

DWORD TFullAppendFileStream::RenameInside(const std::string& newName)
{
    const DWORD error = containment_.RenameInside(file_.get(), fileName_, newName);
    if (error == 0)
        fileName_ = fileName_.substr(0, fileName_.rfind('\\') + 1) + newName;
    return error;
}

void TFullAppendFileStream::Discard()
{
    if (!MarkForDeletion(file_.get()))
        ThrowFileError("Removing", fileName_, GetLastError());
}
