#include "WriteLog.h"

#include "FileAppend.h"
#include "ProgramDir.h"
#include "SystemInfo.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

const char* WithoutDirectory(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

const std::string& LogPath()
{
    // Built on the first call, which the program entry makes before any other
    // thread exists.
    static const std::string path = JoinPath(ProgramDir, "Velmor.log");
    return path;
}

}

std::string FormatLogLine(long long unixSeconds, std::uint32_t tickCount, unsigned long processId,
                          unsigned long threadId, const char* sourceFile, long line,
                          const char* function, const std::string& message)
{
    char head[160];
    // The tick count is the signed view of the 32-bit counter: past 2^31 it
    // prints as a negative number, as the log always has.
    std::snprintf(head, sizeof head, "%10lld.%010" PRId32 " %lu(%lu) ", unixSeconds,
                  static_cast<std::int32_t>(tickCount), processId, threadId);
    std::string text(head);
    text += WithoutDirectory(sourceFile);
    text += '(' + std::to_string(line) + "):";
    text += function;
    text += ' ';
    text += message;
    text += "\r\n";
    return text;
}

std::string WriteLog(const char* sourceFile, const char* function, long line,
                     const std::string& message) noexcept
{
    try {
        std::string text = FormatLogLine(static_cast<long long>(std::time(nullptr)),
                                         SystemInfo::TickCount(), SystemInfo::ProcessId(),
                                         SystemInfo::ThreadId(), sourceFile, line, function, message);
        // Wine places an append at the end it saw when the write began, so two
        // threads appending at once can overwrite each other's line: the
        // service's own threads take turns.
        static std::mutex appending;
        std::lock_guard<std::mutex> lock(appending);
        AppendToFile(LogPath(), text);
        return message;
    } catch (...) {
        return std::string();
    }
}
