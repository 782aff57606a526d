#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

// A walk over one snapshot of the running processes. Processes started after
// construction are not in it; each search starts again at its first record.
class Processes {
public:
    Processes();  // throws PlatformError when no snapshot can be taken
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;

    PROCESSENTRY32* firstProcess();
    PROCESSENTRY32* nextProcess();
    HANDLE openProcess(DWORD access);
    bool closeProcess();
    static void lowerInPlace(std::string& text);

    // The first process whose full image path ends with text, compared without
    // regard to the case of A to Z. Lowers text in place. The handle is the
    // caller's.
    UniqueHandle findProcess(std::string& text, DWORD access);
    // The first process whose full image path names the file imagePath names
    // (SameWindowsPath): a program of the same name in another folder is not
    // it. The handle is the caller's.
    UniqueHandle findProcessAt(const std::string& imagePath, DWORD access);

private:
    // The first process whose full image path matches wanted.
    UniqueHandle findFirst(DWORD access, bool (*matches)(const std::string& image, const std::string& wanted),
                           const std::string& wanted);

    UniqueHandle snapshot;
    PROCESSENTRY32 entry;
    // A handle that findProcess returned is the caller's and no longer held
    // here; one still held is left over from a walk that a throw broke off.
    UniqueHandle process;
    DWORD access = 0;
};
