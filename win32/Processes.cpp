#include "win32/Processes.h"

#include "base/PlatformError.h"

#include <cctype>
#include <cstring>

Processes::Processes() : snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0))
{
    if (!snapshot)
        throw PlatformError("CreateToolhelp32Snapshot=" + std::to_string(GetLastError()));
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = sizeof entry;
}

// A handle that findProcess returned is the caller's and no longer held here;
// one still held is left over from a walk that a throw broke off.
Processes::~Processes()
{
    closeProcess();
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
    process = OpenProcess(desiredAccess, FALSE, entry.th32ProcessID);
    if (process)
        access = desiredAccess;
    return process;
}

bool Processes::closeProcess()
{
    if (!process)
        return false;
    CloseHandle(process);
    process = nullptr;
    return true;
}

void Processes::lowerInPlace(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

UniqueHandle Processes::findProcess(std::string& text, DWORD desiredAccess)
{
    const std::size_t n = text.size();
    lowerInPlace(text);
    for (PROCESSENTRY32* record = firstProcess(); record; record = nextProcess()) {
        if (!openProcess(desiredAccess))
            continue;
        char path[MAX_PATH];
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameA(process, 0, path, &size) && size >= n) {
            std::string tail(path + size - n, n);
            lowerInPlace(tail);
            if (tail == text) {
                HANDLE found = process;
                process = nullptr;
                return UniqueHandle(found);
            }
        }
        closeProcess();
    }
    return UniqueHandle();
}
