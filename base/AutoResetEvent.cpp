/*
 * Keeps one flag under a mutex: Set raises it and wakes a waiter, and the wait that gets through
 * lowers it again while still holding the lock.
 */
#include "base/AutoResetEvent.h"

#include <chrono>

void AutoResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    signaled_.notify_one();
}

WaitResult AutoResetEvent::Wait(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto isSet = [this] { return set_; };
    // Testing the flag covers both a spurious wakeup and a Set that came before the wait.
    if (milliseconds == kInfiniteWait)
        signaled_.wait(lock, isSet);
    else if (!signaled_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet))
        return WaitResult::Timeout;
    set_ = false;
    return WaitResult::Signaled;
}
