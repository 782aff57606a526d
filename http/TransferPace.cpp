/*
 * Judges a transfer from the clock readings and byte totals its caller passes in; it reads no
 * clock itself. Stalled closes windows and opens new ones, MsLeft tells how long to wait before
 * asking it again, and StallText words the outcome from what Stalled last recorded.
 */
#include "http/TransferPace.h"

namespace {

std::string DurationText(unsigned long long ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}

TransferPace::TransferPace(unsigned long long windowMs, long long minBytes, unsigned long long nowMs,
                           unsigned long long deadlineMs)
    : windowMs_(windowMs), minBytes_(minBytes), windowStart_(nowMs), start_(nowMs), deadlineMs_(deadlineMs)
{
}

bool TransferPace::Stalled(unsigned long long nowMs, long long totalBytes)
{
    // Looked at first, so that a transfer past both limits is reported as late.
    if (deadlineMs_ != 0 && nowMs - start_ >= deadlineMs_) {
        pastDeadline_ = true;
        return true;
    }
    if (nowMs - windowStart_ < windowMs_)
        return false;
    if (totalBytes - bytesAtWindowStart_ < minBytes_)
        return true;
    // The new window starts now with the present total, so surplus bytes of the last one do not
    // count for it.
    windowStart_ = nowMs;
    bytesAtWindowStart_ = totalBytes;
    return false;
}

unsigned long long TransferPace::MsLeft(unsigned long long nowMs) const
{
    const unsigned long long passed = nowMs - windowStart_;
    unsigned long long left = passed < windowMs_ ? windowMs_ - passed : 0;
    if (deadlineMs_ != 0) {
        const unsigned long long sinceStart = nowMs - start_;
        const unsigned long long toDeadline = sinceStart < deadlineMs_ ? deadlineMs_ - sinceStart : 0;
        if (toDeadline < left)
            left = toDeadline;
    }
    return left;
}

void TransferPace::Excuse(unsigned long long ms)
{
    // The time must already have passed: a start later than the next nowMs would wrap the unsigned
    // subtraction.
    windowStart_ += ms;
}

std::string TransferPace::StallText() const
{
    if (pastDeadline_)
        return "not complete within " + DurationText(deadlineMs_);
    return "no data for " + DurationText(windowMs_) + " (fewer than " + std::to_string(minBytes_) + " bytes)";
}
