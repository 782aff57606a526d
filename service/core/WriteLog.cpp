#include "service/core/WriteLog.h"

#include "base/FileAppend.h"
#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "base/SystemInfo.h"
#include "service/core/LogRotation.h"

#include <atomic>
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

// Built on first use: the log's path by the program entry, before any other
// thread exists; the older log's under the lock. None is ever destroyed:
// after a system shutdown the service's threads may still log while the
// process ends.
const std::string& LogPath()
{
    static const std::string* const path = new std::string(JoinPath(ProgramDir, "Velmor.log"));
    return *path;
}

const std::string& OlderLogPath()
{
    static const std::string* const path = new std::string(LogPath() + ".1");
    return *path;
}

std::mutex& AppendLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

class DiskFiles : public LogRotation::Files {
public:
    long long Size(const std::string& fileName) override { return FileSize(fileName); }
    bool Move(const std::string& from, const std::string& to) override { return MoveIntoPlace(from, to); }
    bool CopyOver(const std::string& from, const std::string& to) override { return CopyFileOver(from, to); }
    bool Empty(const std::string& fileName) override { return EmptyFile(fileName); }
};

// Used under the lock only.
LogRotation& Rotation()
{
    static LogRotation* const rotation = new LogRotation(LogPath(), OlderLogPath(), LogSizeLimit);
    return *rotation;
}

std::atomic<LogWriteFailure> writeFailure{nullptr};

std::string FormatNow(const char* sourceFile, const char* function, long line, const std::string& message)
{
    return FormatLogLine(static_cast<long long>(std::time(nullptr)), SystemInfo::TickCount(),
                         SystemInfo::ProcessId(), SystemInfo::ThreadId(), sourceFile, line, function, message);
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

const std::string& WriteLog(const char* sourceFile, const char* function, long line,
                            const std::string& message) noexcept
{
    bool written = true;
    try {
        const std::string text = FormatNow(sourceFile, function, line, message);
        // Wine places an append at the end it saw when the write began, so two
        // threads appending at once can overwrite each other's line: the
        // service's own threads take turns.
        std::lock_guard<std::mutex> lock(AppendLock());
        DiskFiles files;
        switch (Rotation().Prepare(files)) {
        case LogRotation::Room::Line:
            written = AppendToFile(LogPath(), text);
            break;
        case LogRotation::Room::LastLine:
            AppendToFile(LogPath(), FormatNow(__FILE__, "WriteLog", __LINE__,
                                              "Velmor.log cannot be switched to Velmor.log.1; no more lines are "
                                              "written until it can"));
            break;
        case LogRotation::Room::None:
            break;
        }
    } catch (...) {
        // Only memory or the lock can fail here: the line is lost.
    }
    const LogWriteFailure handler = writeFailure.load();
    if (!written && handler != nullptr)
        handler(LogPath());
    return message;
}

void SetLogWriteFailure(LogWriteFailure handler) noexcept
{
    writeFailure.store(handler);
}
