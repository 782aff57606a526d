#include "win32/WakeTimer.h"

#include <windows.h>

namespace {
// winerror.h's ERROR_TIMER_RESUME_IGNORED, which MinGW's headers lack.
const DWORD kTimerResumeIgnored = 722;
}

WakeTimer::Result WakeTimer::SetIn(std::int64_t seconds, unsigned long& error)
{
    error = 0;
    if (!timer_) {
        timer_.reset(CreateWaitableTimerW(nullptr, TRUE, nullptr));
        if (!timer_) {
            error = GetLastError();
            return Result::Failed;
        }
    }
    // Negative: relative, in 100-nanosecond units.
    LARGE_INTEGER due;
    due.QuadPart = -(seconds < 1 ? 1 : seconds) * 10000000LL;
    SetLastError(ERROR_SUCCESS);
    if (!SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, TRUE)) {
        error = GetLastError();
        return Result::Failed;
    }
    // The call succeeds and tells through the last error that it will not
    // wake the machine.
    error = GetLastError();
    if (error == ERROR_NOT_SUPPORTED || error == kTimerResumeIgnored)
        return Result::CannotWake;
    error = 0;
    return Result::Set;
}
