#pragma once

#include <ctime>
#include <string>

// Dates and times in the user's locale, as the system writes them.
class LocaleDates {
public:
    virtual ~LocaleDates() = default;

    // The locale's short date, which holds the year ("12/15/2025",
    // "15.12.2025"), and its time without seconds, of a local time. Empty
    // when the system cannot write it.
    virtual std::string ShortDate(const std::tm& local) const = 0;
    virtual std::string ShortTime(const std::tm& local) const = 0;
};
