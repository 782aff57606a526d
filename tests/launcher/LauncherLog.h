#pragma once

#include <string>

// The launcher's log: UTF-16LE lines ending in CR LF, each opened, appended
// and closed at once so that a reader may empty or read it at any time.
class LauncherLog {
public:
    explicit LauncherLog(std::string fileName) : fileName_(std::move(fileName)) {}

    // Writes a time stamp, a blank and text (8-bit, system code page).
    void Line(const std::string& text) const;
    // Appends about mib MiB of time-stamped lines holding text, in large
    // writes: a launcher that floods its log.
    void Lines(const std::string& text, unsigned mib) const;

private:
    std::string fileName_;
};
