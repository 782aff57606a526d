#pragma once

#include "configurator/core/LocaleDates.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The service's state file (Velmor.state beside Velmor.log) as the rows of
// the main window's state list: per game its name, installed version, the
// time of the last check, its outcome and the time of the next check, and
// details (how far a download has come, or why a game waits), separated by
// tabs. A missing, oversized or broken file gives no rows: the
// list is a glance, never a reason for an error box.
class ServiceStateRows {
public:
    // Bounds on what the file may make the window hold.
    static constexpr std::size_t MaxFileBytes = 256 * 1024;
    static constexpr std::size_t MaxRows = 256;

    static std::vector<std::string> Read(const std::string& fileName, const LocaleDates& dates);

    // A time of the state file as local time, date with its year and time in
    // the user's locale; "YYYY-MM-DD HH:MM" where the locale writes none.
    // Empty for "never" (0) and for what is no time.
    static std::string LocalTime(const std::string& unixTime, const LocaleDates& dates);

    // A download's outcome cell: "Downloading 45 %" when its size is known.
    static std::string DownloadingText(std::int64_t held, std::int64_t size);
    // A download's details: "120.5 of 512.0 MB, 3.2 MB/s, 2 min left"; what
    // is unknown (-1) is left out.
    static std::string ProgressText(std::int64_t held, std::int64_t size, std::int64_t rate,
                                    std::int64_t secondsLeft);
};
