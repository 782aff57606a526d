#pragma once

#include <string>

// When the service's log moves aside, and what becomes of a line when it
// cannot: the log must neither fill the disk nor lose lines while it can
// still grow. Not thread-safe: the log's writers take turns around it.
class LogRotation {
public:
    // The file operations it needs, on the real disk or faked in tests.
    class Files {
    public:
        virtual ~Files() = default;
        // -1 when the file cannot be measured.
        virtual long long Size(const std::string& fileName) = 0;
        virtual bool Move(const std::string& from, const std::string& to) = 0;
        virtual bool CopyOver(const std::string& from, const std::string& to) = 0;
        virtual bool Empty(const std::string& fileName) = 0;
    };

    enum class Room {
        Line,      // the line goes into the log
        LastLine,  // the log takes no more lines: one saying so goes in instead
        None,      // the line is dropped
    };

    LogRotation(std::string log, std::string older, long long limit);

    // Before each line: a log that has reached the limit moves to the older
    // file, replacing it. A program that keeps the log open can make the
    // move fail; the log is then copied there and emptied. When neither
    // works the log grows on, up to twice the limit, and every later line
    // tries the switch again.
    Room Prepare(Files& files);

private:
    std::string log_;
    std::string older_;
    long long limit_;
    bool stopped_ = false;
};
