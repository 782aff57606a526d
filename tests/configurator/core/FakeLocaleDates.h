#pragma once

#include "configurator/core/LocaleDates.h"

#include <string>

// A locale that writes "15.12.2025" and "18.30", unlike any fallback; or,
// with writes false, a system that cannot write dates at all.
class FakeLocaleDates : public LocaleDates {
public:
    bool writes = true;

    std::string ShortDate(const std::tm& local) const override
    {
        if (!writes)
            return std::string();
        return std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
               std::to_string(local.tm_year + 1900);
    }
    std::string ShortTime(const std::tm& local) const override
    {
        if (!writes)
            return std::string();
        return std::to_string(local.tm_hour) + "." + (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
    }
};
