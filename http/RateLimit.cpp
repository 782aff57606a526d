#include "http/RateLimit.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned long long kAskEveryMs = 1000;
constexpr long long kReadsPerSecond = 16;
constexpr long long kSmallestRead = 1024;
// Far above any line; keeps the credit's arithmetic inside 64 bits.
constexpr long long kHighestRate = 1LL << 40;
constexpr unsigned long long kLongestGapMs = 1000 * 1000;

}  // namespace

RateLimit::RateLimit(std::function<long long()> rate, unsigned long long nowMs)
    : rate_(std::move(rate)), askedMs_(nowMs), lastMs_(nowMs)
{
    if (rate_)
        Ask();
}

unsigned long long RateLimit::WaitMs(long long totalBytes, unsigned long long nowMs)
{
    const long long elapsed = static_cast<long long>(std::min(nowMs - lastMs_, kLongestGapMs));
    lastMs_ = nowMs;
    creditMilli_ = std::min(creditMilli_ + bytesPerSecond_ * elapsed, CapMilli());
    // What arrived came under the rate that held until now.
    creditMilli_ -= (totalBytes - counted_) * 1000;
    counted_ = totalBytes;
    if (nowMs - askedMs_ >= kAskEveryMs) {
        askedMs_ = nowMs;
        Ask();
    }
    if (bytesPerSecond_ == 0) {
        // Without a limit nothing is owed, and nothing saved up for later.
        creditMilli_ = 0;
        return 0;
    }
    if (creditMilli_ >= 0)
        return 0;
    return static_cast<unsigned long long>((-creditMilli_ + bytesPerSecond_ - 1) / bytesPerSecond_);
}

unsigned long RateLimit::ReadSize(unsigned long most) const
{
    if (bytesPerSecond_ == 0)
        return most;
    return static_cast<unsigned long>(std::min<long long>(CapMilli() / 1000, most));
}

void RateLimit::Ask()
{
    const long long rate = std::min(std::max(0LL, rate_()), kHighestRate);
    if (rate == bytesPerSecond_)
        return;
    bytesPerSecond_ = rate;
    // A new rate starts from at most one read owed: what a higher one let
    // through must not hold a lower one up for minutes.
    creditMilli_ = std::max(creditMilli_, -CapMilli());
}

long long RateLimit::CapMilli() const
{
    return std::max(bytesPerSecond_ / kReadsPerSecond, kSmallestRead) * 1000;
}
