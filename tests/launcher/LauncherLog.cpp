/*
 * Appends time-stamped text to a log file as UTF-16LE. Both writers build the whole line in memory
 * first, stamp and text widened together and CR LF added, and only then open the file. A file that
 * cannot be opened or written drops the text silently, so the caller never learns of it.
 */
#include "tests/launcher/LauncherLog.h"

#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdio>

namespace {

std::string TimeStamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

// Asks for the length first, then converts into a string of that size. The empty case returns
// early because MultiByteToWideChar fails on a length of 0.
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

}  // namespace

namespace {

// With FILE_APPEND_DATA and no general write access, each write lands at the current end of the
// file, even if a reader has emptied it meanwhile.
UniqueHandle OpenToAppend(const std::string& fileName)
{
    return UniqueHandle(CreateFileA(fileName.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

void LauncherLog::Line(const std::string& text) const
{
    const std::wstring line = Widen(TimeStamp() + " " + text) + L"\r\n";
    UniqueHandle file = OpenToAppend(fileName_);
    if (!file)
        return;
    // wchar_t is 16-bit on Windows, so the buffer is the UTF-16LE text itself.
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
}

void LauncherLog::Lines(const std::string& text, unsigned mib) const
{
    const std::wstring line = Widen(TimeStamp() + " " + text) + L"\r\n";
    std::wstring chunk;
    // Stops at the first whole line that reaches 1 MiB, so no line is split between chunks. A
    // 26-character text makes 48 units or 96 bytes a line: 10923 lines, 1048608 bytes. All lines
    // share one time stamp.
    while (chunk.size() * sizeof(wchar_t) < (1u << 20))
        chunk += line;
    UniqueHandle file = OpenToAppend(fileName_);
    if (!file)
        return;
    for (unsigned i = 0; i < mib; ++i) {
        DWORD written = 0;
        if (!WriteFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size() * sizeof(wchar_t)), &written,
                       nullptr))
            return;
    }
}
