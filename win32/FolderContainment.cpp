#include "win32/FolderContainment.h"

#include "base/CodePageText.h"
#include "base/PathInside.h"
#include "base/PlatformError.h"
#include "base/UniqueHandle.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path the system resolves an open file to; empty when it cannot tell.
std::u16string FinalPathOf(HANDLE file)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    // A path of 300 characters does not fit MAX_PATH, 260: the first call returns 301, the buffer
    // grows to that, and the second returns 300, now without the terminator. If the path grows
    // again in between, the result is empty.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::u16string();
        if (length < buffer.size())
            return std::u16string(buffer.begin(), buffer.begin() + length);
        // Too small: length is the size needed, with the terminator; the
        // system bounds it.
        buffer.resize(length);
    }
    return std::u16string();
}

UniqueHandle OpenForAttributes(const std::string& fileName, DWORD flags)
{
    // CreateFile opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    return UniqueHandle(CreateFileA(fileName.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

bool IsReparsePoint(const std::string& fileName)
{
    const DWORD attributes = GetFileAttributesA(fileName.c_str());
    // A component that is missing or cannot be read counts as no link; the open that follows deals
    // with it.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}

FolderContainment::FolderContainment(std::string folder) : folder_(std::move(folder)) {}

std::string FolderContainment::LinkRefusal(const std::string& fileName) const
{
    // The backslash keeps C:\data2\x from passing as part of C:\data. The comparison is exact,
    // case included, so names must be built from the folder as it was given.
    const std::string prefix = folder_ + "\\";
    if (fileName.compare(0, prefix.size(), prefix) != 0)
        return fileName + " does not lie in " + folder_;
    // For C:\d\a\b.txt in C:\d this tests C:\d\a, then the whole name, as substr takes everything
    // when at is npos. The folder itself is not tested.
    for (std::size_t at = fileName.find('\\', prefix.size());; at = fileName.find('\\', at + 1)) {
        const std::string part = fileName.substr(0, at);
        if (IsReparsePoint(part))
            return part + " is a junction or symbolic link";
        if (at == std::string::npos)
            return std::string();
    }
}

std::string FolderContainment::HandleRefusal(HANDLE file, const std::string& fileName) const
{
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag))
        return "the attributes of " + fileName + " cannot be read, error " + std::to_string(GetLastError());
    // Seen only if the handle was opened with FILE_FLAG_OPEN_REPARSE_POINT; otherwise the open has
    // followed the link and the final path must tell.
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return fileName + " is a junction or symbolic link";
    if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // A file's other names may lie anywhere on the volume: through this
        // one, a write or a read would reach a file elsewhere.
        BY_HANDLE_FILE_INFORMATION information = {};
        if (!GetFileInformationByHandle(file, &information))
            return "the links of " + fileName + " cannot be counted, error " + std::to_string(GetLastError());
        if (information.nNumberOfLinks > 1)
            return fileName + " has " + std::to_string(information.nNumberOfLinks) +
                   " hard links and may lead out of " + folder_;
    }
    // Opened with links followed: if the folder is itself reached through one, files are compared
    // with its real location.
    const UniqueHandle folder = OpenForAttributes(folder_, 0);
    const std::u16string folderPath = folder ? FinalPathOf(folder.get()) : std::u16string();
    if (folderPath.empty())
        return "the location of " + folder_ + " cannot be read, error " + std::to_string(GetLastError());
    const std::u16string filePath = FinalPathOf(file);
    if (filePath.empty())
        return "the location of " + fileName + " cannot be read, error " + std::to_string(GetLastError());
    if (!PathLiesInside(filePath, folderPath))
        return fileName + " leads out of " + folder_;
    return std::string();
}

std::string FolderContainment::ExistingRefusal(const std::string& fileName) const
{
    std::string refusal;
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    const UniqueHandle file = OpenChecked(fileName, FILE_READ_ATTRIBUTES, kShareAll, flags, refusal);
    if (!file && refusal.empty()) {
        const DWORD error = GetLastError();
        // A missing parent folder passes like a missing file, so a name can be checked before
        // anything is created there.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return fileName + " cannot be opened, error " + std::to_string(error);
    }
    return refusal;
}

UniqueHandle FolderContainment::OpenToRead(const std::string& fileName) const
{
    return OpenToReadSharing(fileName, kShareAll);
}

// Its reading rights include reading its security descriptor.
UniqueHandle FolderContainment::OpenToHold(const std::string& fileName) const
{
    // Sharing works both ways: if another program already has the file open for writing, this open
    // fails and the handle comes back empty.
    return OpenToReadSharing(fileName, FILE_SHARE_READ);
}

UniqueHandle FolderContainment::OpenToReadSharing(const std::string& fileName, DWORD share) const
{
    std::string refusal;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so what is returned is a file.
    UniqueHandle file = OpenChecked(fileName, GENERIC_READ, share, FILE_FLAG_OPEN_REPARSE_POINT, refusal);
    if (!refusal.empty())
        throw PlatformError(refusal);
    return file;
}

DWORD FolderContainment::RenameInside(HANDLE file, const std::string& fileName, const std::string& newName) const
{
    const std::string subfolder = fileName.substr(0, fileName.rfind('\\'));
    // Not shared for deletion: neither the folder nor the subfolder can be
    // renamed or removed, to put a link in its place, while the file moves.
    const DWORD holdShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const UniqueHandle folder(CreateFileA(folder_.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE, holdShare, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder)
        return GetLastError();
    std::string refusal;
    const UniqueHandle directory = OpenChecked(subfolder, FILE_LIST_DIRECTORY | FILE_TRAVERSE, holdShare,
                                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, refusal);
    if (!refusal.empty())
        throw PlatformError(refusal);
    if (!directory)
        return GetLastError();
    // Checked again now that nothing on its way can change: the file held
    // still lies where its name says.
    refusal = HandleRefusal(file, fileName);
    if (!refusal.empty())
        throw PlatformError(refusal);

    // The file that was checked moves, not whatever its name leads to now.
    const std::string target = subfolder + "\\" + newName;
    const std::u16string wideTarget = WideText(target);
    const std::size_t bytes = wideTarget.size() * sizeof(wchar_t);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(rename->FileName, wideTarget.data(), bytes);
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
        return GetLastError();
    return 0;
}

UniqueHandle FolderContainment::OpenChecked(const std::string& fileName, DWORD access, DWORD share, DWORD flags,
                                            std::string& refusal) const
{
    // Assigned even when empty, which clears the text of an earlier call; RenameInside passes the
    // same string twice.
    refusal = LinkRefusal(fileName);
    if (!refusal.empty())
        return UniqueHandle();
    UniqueHandle file(CreateFileA(fileName.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!file)
        return file;
    refusal = HandleRefusal(file.get(), fileName);
    if (!refusal.empty())
        file.reset();
    return file;
}
