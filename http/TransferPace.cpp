#include "http/TransferPace.h"

TransferPace::TransferPace(unsigned long long windowMs, long long minBytes, unsigned long long nowMs)
    : windowMs_(windowMs), minBytes_(minBytes), windowStart_(nowMs)
{
}

bool TransferPace::Stalled(unsigned long long nowMs, long long totalBytes)
{
    if (nowMs - windowStart_ < windowMs_)
        return false;
    if (totalBytes - bytesAtWindowStart_ < minBytes_)
        return true;
    windowStart_ = nowMs;
    bytesAtWindowStart_ = totalBytes;
    return false;
}

unsigned long long TransferPace::MsLeft(unsigned long long nowMs) const
{
    const unsigned long long passed = nowMs - windowStart_;
    return passed < windowMs_ ? windowMs_ - passed : 0;
}

std::string TransferPace::StallText() const
{
    const std::string window = windowMs_ % 1000 == 0 ? std::to_string(windowMs_ / 1000) + " s"
                                                     : std::to_string(windowMs_) + " ms";
    return "no data for " + window + " (fewer than " + std::to_string(minBytes_) + " bytes)";
}
