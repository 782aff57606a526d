#include "win32/ExecutionState.h"
#include "win32/NetworkCost.h"
#include "win32/PowerStatus.h"
#include "win32/WakeTimer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <thread>

TEST(PowerStatus, ThePowerSourceIsReadAsTheSystemNumbersIt)
{
    unsigned acLineStatus = 99;
    ASSERT_TRUE(ReadAcLineStatus(acLineStatus));
    EXPECT_TRUE(acLineStatus == 0 || acLineStatus == 1 || acLineStatus == 255) << acLineStatus;
}

TEST(NetworkCost, TheCostIsReadOnAThreadWithoutCOMAndOnOneAlreadyInAnApartment)
{
    unsigned long cost = 0;
    ASSERT_TRUE(ReadNetworkCost(cost));
    EXPECT_NE(cost, 0u);
    // The run's thread may have COM set up otherwise already.
    std::thread([] {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        unsigned long again = 0;
        EXPECT_TRUE(ReadNetworkCost(again));
        EXPECT_NE(again, 0u);
        // The call left the apartment as it found it.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }).join();
}

TEST(ExecutionState, TheRequestIsTheThreadsAndIsCleared)
{
    std::thread([] {
        ASSERT_TRUE(KeepSystemAwake(true));
        // What the thread asked for is what the next call replaces.
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
        ASSERT_TRUE(KeepSystemAwake(false));
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
    }).join();
}

TEST(WakeTimer, IsSetOrSaysTheSystemWillNotWakeForIt)
{
    WakeTimer timer;
    unsigned long error = 0;
    const WakeTimer::Result result = timer.SetIn(3600, error);
    ASSERT_NE(result, WakeTimer::Result::Failed) << error;
    if (result == WakeTimer::Result::CannotWake) {
        EXPECT_TRUE(error == ERROR_NOT_SUPPORTED || error == 722) << error;
    } else {
        EXPECT_EQ(error, 0u);
    }
    // Set again, it replaces the time.
    EXPECT_EQ(timer.SetIn(60, error), result);
}
