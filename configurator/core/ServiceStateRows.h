#pragma once

#include <ctime>
#include <string>
#include <vector>

// The service's state file (Velmor.state beside Velmor.log) as the rows of
// the main window's state list: per game its name, installed version, the
// time of the last check, its outcome and the time of the next check,
// separated by tabs. A missing, oversized or broken file gives no rows: the
// list is a glance, never a reason for an error box.
class ServiceStateRows {
public:
    // Bounds on what the file may make the window hold.
    static constexpr std::size_t MaxFileBytes = 256 * 1024;
    static constexpr std::size_t MaxRows = 256;

    static std::vector<std::string> Read(const std::string& fileName);

    // A time of the state file as local time, "MM-DD HH:MM": checks lie at
    // most a week apart, and the list must show both times without a scroll
    // bar. Empty for "never" (0) and for what is no time.
    static std::string LocalTime(const std::string& unixTime);
};
