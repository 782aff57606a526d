#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>

#include <string>

// Keeps a program's files inside one folder that others can write to: a
// junction, symbolic link or hard link placed there must not carry a write or
// a read elsewhere. Every check gives the reason for a refusal, empty when the file
// may be used.
class FolderContainment {
public:
    explicit FolderContainment(std::string folder);

    const std::string& Folder() const { return folder_; }

    // Checks, before an open, every existing component of fileName below the
    // folder: none may be a reparse point. fileName must be the folder, a
    // backslash and the rest.
    std::string LinkRefusal(const std::string& fileName) const;
    // Checks an open file: no reparse point itself, a file with no other
    // name (hard link), and its final path lies inside the folder's.
    std::string HandleRefusal(HANDLE file, const std::string& fileName) const;
    // Both checks on an existing file or folder, opened for its attributes
    // only; a missing one passes.
    std::string ExistingRefusal(const std::string& fileName) const;
    // Opens a file to read, shared with its writers, after both checks.
    // Throws PlatformError with the refusal; an empty handle when the file
    // cannot be opened (missing, or held by another program).
    UniqueHandle OpenToRead(const std::string& fileName) const;
    // Opens a file to read, after both checks, and holds it: nobody can write,
    // replace or delete it while the handle is open. Throws and returns as
    // OpenToRead.
    UniqueHandle OpenToHold(const std::string& fileName) const;
    // Gives a file in a subfolder of the folder a new name in that same
    // subfolder, through file, the caller's handle of it opened with DELETE
    // rights: the file held is the one moved, checked again once the folder
    // and the subfolder are held open, so that neither can be swapped for a
    // link meanwhile. An existing newName is not replaced. Throws
    // PlatformError with a refusal, or when the new path cannot be converted
    // to UTF-16; returns the system's error when the rename fails, 0 when it
    // is done.
    DWORD RenameInside(HANDLE file, const std::string& fileName, const std::string& newName) const;

private:
    UniqueHandle OpenToReadSharing(const std::string& fileName, DWORD share) const;
    // The open between the checks. An empty handle with an empty refusal:
    // the open itself failed, and GetLastError tells why.
    UniqueHandle OpenChecked(const std::string& fileName, DWORD access, DWORD share, DWORD flags,
                             std::string& refusal) const;

    std::string folder_;
};
