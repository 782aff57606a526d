#pragma once

#include <cstdint>
#include <deque>
#include <utility>

// How far a patch's download has come, for the state file while it runs: the
// bytes held, the patch's size, the rate over the last seconds and the time
// left at that rate. Times are milliseconds on a steady clock.
class DownloadProgress {
public:
    // The state file is rewritten at most this often while bytes arrive.
    static constexpr std::uint64_t kReportEveryMs = 2000;
    // The rate is the mean over this much of the recent past: steady enough
    // to read, quick to follow a change of line or limit.
    static constexpr std::uint64_t kRateWindowMs = 10000;

    DownloadProgress(std::int64_t held, std::int64_t total, std::uint64_t nowMs);

    // Takes the bytes held now. True when a report is due: at the first
    // call, and then once kReportEveryMs have passed since the last.
    bool Advance(std::int64_t held, std::uint64_t nowMs);

    std::int64_t Held() const { return held_; }
    std::int64_t Total() const { return total_; }
    // Bytes per second; -1 until a second has passed.
    std::int64_t Rate() const;
    // Seconds until the whole patch is held at the rate; -1 when no rate
    // tells it.
    std::int64_t SecondsLeft() const;

private:
    std::int64_t held_;
    std::int64_t total_;
    std::uint64_t nowMs_;
    bool reported_ = false;
    std::uint64_t lastReportMs_ = 0;
    // (time, bytes held), a second or more apart, none older than the window
    // but the one that starts it.
    std::deque<std::pair<std::uint64_t, std::int64_t>> samples_;
};
