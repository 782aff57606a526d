/*
 * Tests that an event keeps a setting until one wait takes it; two settings before a wait count as
 * one.
 */
#include "base/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AutoResetEvent, ASettingWaitsForItsWaitAndLetsOnlyOneThrough)
{
    AutoResetEvent event;
    EXPECT_EQ(WaitResult::Timeout, event.Wait(0));
    event.Set();
    event.Set();
    EXPECT_EQ(WaitResult::Signaled, event.Wait(0));
    EXPECT_EQ(WaitResult::Timeout, event.Wait(10));
}

TEST(AutoResetEvent, WakesAWaitingThread)
{
    AutoResetEvent event;
    WaitResult result = WaitResult::Timeout;
    std::thread waiter([&] { result = event.Wait(kInfiniteWait); });
    // Passes whether the setting comes before or after the wait begins.
    event.Set();
    waiter.join();
    EXPECT_EQ(WaitResult::Signaled, result);
}
