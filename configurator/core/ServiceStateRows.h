#pragma once

#include "configurator/core/LocaleDates.h"

#include <ctime>
#include <string>
#include <vector>

// The service's state file (game/ServiceStateFile.h) as the rows of the
// main window's state list: per game its name, installed version, the time
// of the last check, its outcome and the time of the next check, and details
// (how far a download has come, or why a game waits), separated by tabs. A
// missing, oversized or broken file gives no rows.
class ServiceStateRows {
public:
    static std::vector<std::string> Read(const std::string& fileName, const LocaleDates& dates);

    // A time of the state file as local time, date with its year and time in
    // the user's locale; "YYYY-MM-DD HH:MM" where the locale writes none.
    // Empty for "never" (0) and for what is no time.
    static std::string LocalTime(const std::string& unixTime, const LocaleDates& dates);
};
