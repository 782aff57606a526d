#pragma once

#include <string>

// Whether a transfer keeps moving: every window of windowMs must bring at
// least minBytes, and, with a deadline, the whole transfer must end within
// deadlineMs of its start. The first window starts with the transfer, each
// later one when the window before it has brought enough. Times are
// milliseconds on any steady clock; byte counts are the transfer's running
// total.
class TransferPace {
public:
    // A deadline of 0 leaves only the windows.
    TransferPace(unsigned long long windowMs, long long minBytes, unsigned long long nowMs,
                 unsigned long long deadlineMs = 0);

    // True once a window has ended short of its bytes, or the deadline has
    // passed; a window that ended with enough gives way to the next,
    // starting now.
    bool Stalled(unsigned long long nowMs, long long totalBytes);
    // How long a wait may last before a window or the deadline ends and
    // Stalled must look.
    unsigned long long MsLeft(unsigned long long nowMs) const;
    // Time the transfer was held back on purpose (a rate limit) does not
    // count against the window: it moves the window's start on. The
    // deadline stays.
    void Excuse(unsigned long long ms);
    // Why a stalled transfer fails, e.g. "no data for 60 s (fewer than 1024
    // bytes)" or "not complete within 300 s".
    std::string StallText() const;

private:
    unsigned long long windowMs_;
    long long minBytes_;
    unsigned long long windowStart_;
    long long bytesAtWindowStart_ = 0;
    unsigned long long start_;
    unsigned long long deadlineMs_;
    bool pastDeadline_ = false;
};
