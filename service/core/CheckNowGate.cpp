/*
 * Measures the spacing from the last PassStarted, which also makes the next KeptFirst answer true
 * again.
 */
#include "service/core/CheckNowGate.h"

std::uint32_t CheckNowGate::MsUntilOpen(std::uint64_t nowMs) const
{
    if (!started_ || nowMs - startedMs_ >= spacingMs_)
        return 0;
    // With a spacing of 60000, a call 45000 ms after the start returns 15000.
    return static_cast<std::uint32_t>(spacingMs_ - (nowMs - startedMs_));
}

void CheckNowGate::PassStarted(std::uint64_t nowMs)
{
    started_ = true;
    startedMs_ = nowMs;
    kept_ = false;
}

bool CheckNowGate::KeptFirst()
{
    const bool first = !kept_;
    kept_ = true;
    return first;
}
