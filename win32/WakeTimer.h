#pragma once

#include "base/UniqueHandle.h"

#include <cstdint>

// A waitable timer that may wake the machine from sleep when it fires. It
// stays set while the object lives: closing its handle cancels it.
class WakeTimer {
public:
    enum class Result { Set, CannotWake, Failed };

    // Sets the timer to fire after the given seconds, replacing an earlier
    // time. CannotWake when Windows took the time but says it will not wake
    // the machine for it (ERROR_NOT_SUPPORTED, ERROR_TIMER_RESUME_IGNORED);
    // Failed, with the error, when the timer could not be made or set.
    Result SetIn(std::int64_t seconds, unsigned long& error);

private:
    UniqueHandle timer_;
};
