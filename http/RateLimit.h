#pragma once

#include <functional>

// Holds a body to a rate that may change while it comes: a token bucket
// whose credit is at most one read's worth, so that the rate holds over any
// few seconds and a pause of the server is not made up for by a burst. The
// rate, in bytes per second (0: none), is asked of its source at the start
// and then at most once a second. Times are milliseconds on any steady
// clock; byte counts are the body's running total.
class RateLimit {
public:
    // An empty source never limits, and costs nothing per read.
    RateLimit(std::function<long long()> rate, unsigned long long nowMs);

    // Whether the body is paced at all.
    bool Limited() const { return static_cast<bool>(rate_); }
    // How long to wait, once this total has arrived, before reading more.
    unsigned long long WaitMs(long long totalBytes, unsigned long long nowMs);
    // How much the next read may take, at most `most`: under a limit a
    // sixteenth of a second's worth, never less than 1 KiB.
    unsigned long ReadSize(unsigned long most) const;

private:
    void Ask();
    long long CapMilli() const;

    std::function<long long()> rate_;
    long long bytesPerSecond_ = 0;
    unsigned long long askedMs_;
    unsigned long long lastMs_;
    long long counted_ = 0;
    // In thousandths of a byte, so that a millisecond of a slow rate counts;
    // below 0 while the body is ahead of the rate.
    long long creditMilli_ = 0;
};
