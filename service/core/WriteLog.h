#pragma once

#include <cstdint>
#include <string>

// Velmor.log in ProgramDir: one line per call, opened, appended and closed each
// time, so every line is on disk at once; the service's threads take turns.
// A log that has reached LogSizeLimit moves whole to Velmor.log.1, replacing
// the one there, and a new log starts: a LocalSystem service must not fill
// the disk. While any program can keep it from switching (LogRotation), it
// takes lines up to twice that size, then one saying so, then none.

const long long LogSizeLimit = 10LL * 1024 * 1024;

// One log line with its CR LF, in the fixed layout
// "%10ld.%010ld %ld(%ld) %s(%ld):%s %s".
std::string FormatLogLine(long long unixSeconds, std::uint32_t tickCount, unsigned long processId,
                          unsigned long threadId, const char* sourceFile, long line,
                          const char* function, const std::string& message);

// Appends one line and returns the message, so that a caller can log and throw
// with the same text. Never throws; a line that cannot be written is lost, and
// the message comes back all the same. The result is the caller's own string,
// never a copy: a copy could fail where the line failed. Bind it to a value, not
// to a reference, when the message is a temporary.
const std::string& WriteLog(const char* sourceFile, const char* function, long line,
                            const std::string& message) noexcept;

// Called with the log's path after a line could not be written (outside
// the log's lock, so it may take locks of its own, never write the log);
// null for none. Must not throw.
using LogWriteFailure = void (*)(const std::string& logPath);
void SetLogWriteFailure(LogWriteFailure handler) noexcept;

// Call sites name their function ("Class::Method") themselves: the log's
// function names are part of its format, not the compiler's spelling.
#define WRITE_LOG(function, message) WriteLog(__FILE__, (function), __LINE__, (message))
