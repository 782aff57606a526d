#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

enum class WaitResult { Signaled, Timeout };

// Wait time meaning "no limit", as the system's INFINITE.
constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;

// An unnamed auto-reset event: Set() lets exactly one wait through, and a
// setting that no wait has consumed yet stays until one does.
class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    WaitResult Wait(std::uint32_t milliseconds = kInfiniteWait);

private:
    std::mutex mutex_;
    std::condition_variable signaled_;
    bool set_ = false;
};
