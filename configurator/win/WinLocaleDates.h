#pragma once

#include "configurator/core/LocaleDates.h"

// The user's locale's short date and its time without seconds
// (GetDateFormatEx, GetTimeFormatEx), in the system's code page.
class WinLocaleDates : public LocaleDates {
public:
    std::string ShortDate(const std::tm& local) const override;
    std::string ShortTime(const std::tm& local) const override;
};
