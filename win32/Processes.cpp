/*
 * Walks the process list captured at construction and hands out a handle to the first process
 * whose image path fits. Both searches pass a comparison to one shared loop, which steps through
 * the records, opens each process and asks for its path. The steps share one record and one
 * handle, so firstProcess or nextProcess must have filled the record before a process is opened.
 */
#include "win32/Processes.h"

#include "base/AsciiText.h"
#include "base/PlatformError.h"
#include "base/WindowsPath.h"

#include <cstring>
#include <utility>

Processes::Processes() : snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0))
{
    if (!snapshot)
        throw PlatformError("CreateToolhelp32Snapshot=" + std::to_string(GetLastError()));
    std::memset(&entry, 0, sizeof entry);
    // Process32First fails unless dwSize already holds the record's size.
    entry.dwSize = sizeof entry;
}

PROCESSENTRY32* Processes::firstProcess()
{
    return Process32First(snapshot.get(), &entry) ? &entry : nullptr;
}

PROCESSENTRY32* Processes::nextProcess()
{
    return Process32Next(snapshot.get(), &entry) ? &entry : nullptr;
}

HANDLE Processes::openProcess(DWORD desiredAccess)
{
    process.reset(OpenProcess(desiredAccess, FALSE, entry.th32ProcessID));
    if (process)
        access = desiredAccess;
    return process.get();
}

bool Processes::closeProcess()
{
    if (!process)
        return false;
    process.reset();
    return true;
}

void Processes::lowerInPlace(std::string& text)
{
    LowerAsciiInPlace(text);
}

UniqueHandle Processes::findProcess(std::string& text, DWORD desiredAccess)
{
    lowerInPlace(text);
    return findFirst(desiredAccess, [](const std::string& image, const std::string& tail) {
        // With text "app.exe" and image "C:\Dir\App.exe", the last 7 of 14 characters are lowered
        // and compared.
        return image.size() >= tail.size() && LowerAscii(image.substr(image.size() - tail.size())) == tail;
    }, text);
}

UniqueHandle Processes::findProcessAt(const std::string& imagePath, DWORD desiredAccess)
{
    return findFirst(desiredAccess, [](const std::string& image, const std::string& wanted) {
        return SameWindowsPath(image, wanted);
    }, imagePath);
}

UniqueHandle Processes::findFirst(DWORD desiredAccess,
                                  bool (*matches)(const std::string& image, const std::string& wanted),
                                  const std::string& wanted)
{
    for (PROCESSENTRY32* record = firstProcess(); record; record = nextProcess()) {
        if (!openProcess(desiredAccess))
            continue;
        char path[MAX_PATH];
        // Goes in as the buffer's capacity and comes back as the path's length; a path that does
        // not fit fails the query and the process is passed over.
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameA(process.get(), 0, path, &size) && matches(std::string(path, size), wanted))
            return std::move(process);
        closeProcess();
    }
    return UniqueHandle();
}
