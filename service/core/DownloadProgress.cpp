/*
 * Derives a rate and a remaining time from byte counts, using a queue of samples that Advance
 * extends and trims and Rate measures from its front.
 */
#include "service/core/DownloadProgress.h"

namespace {
constexpr std::uint64_t kSampleEveryMs = 1000;
}

DownloadProgress::DownloadProgress(std::int64_t held, std::int64_t total, std::uint64_t nowMs)
    : held_(held), total_(total), nowMs_(nowMs)
{
    samples_.emplace_back(nowMs, held);
}

bool DownloadProgress::Advance(std::int64_t held, std::uint64_t nowMs)
{
    held_ = held;
    nowMs_ = nowMs;
    // The queue is never empty: the constructor seeds it and trimming leaves at least two samples,
    // so back() and front() stay valid.
    if (nowMs - samples_.back().first >= kSampleEveryMs)
        samples_.emplace_back(nowMs, held);
    // The oldest sample stays while the next one still covers the window.
    while (samples_.size() > 2 && nowMs - samples_[1].first >= kRateWindowMs)
        samples_.pop_front();
    if (reported_ && nowMs - lastReportMs_ < kReportEveryMs)
        return false;
    reported_ = true;
    lastReportMs_ = nowMs;
    return true;
}

std::int64_t DownloadProgress::Rate() const
{
    const std::uint64_t span = nowMs_ - samples_.front().first;
    if (span < kSampleEveryMs)
        return -1;
    const std::int64_t bytes = held_ - samples_.front().second;
    return bytes <= 0 ? 0 : static_cast<std::int64_t>(static_cast<double>(bytes) * 1000.0 / static_cast<double>(span));
}

std::int64_t DownloadProgress::SecondsLeft() const
{
    const std::int64_t rate = Rate();
    if (rate <= 0 || total_ < held_)
        return -1;
    // Rounds up, so a started second counts: 2500 bytes left at 1000 per second give 3499 / 1000 =
    // 3.
    return (total_ - held_ + rate - 1) / rate;
}
