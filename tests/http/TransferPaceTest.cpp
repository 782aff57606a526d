#include "http/TransferPace.h"

#include <gtest/gtest.h>

TEST(TransferPace, EachWindowMustBringTheFloor)
{
    TransferPace pace(60000, 1024, 5000);
    EXPECT_EQ(pace.MsLeft(5000), 60000u);
    EXPECT_EQ(pace.MsLeft(35000), 30000u);
    EXPECT_FALSE(pace.Stalled(64999, 1000));
    // Enough: the next window starts when the first is looked at.
    EXPECT_FALSE(pace.Stalled(65000, 1024));
    EXPECT_EQ(pace.MsLeft(65000), 60000u);
    EXPECT_EQ(pace.MsLeft(200000), 0u);
    // A byte every 20 s is not enough.
    EXPECT_TRUE(pace.Stalled(125000, 1027));
}

TEST(TransferPace, SilenceFailsAfterOneWindow)
{
    TransferPace pace(1000, 1, 0);
    EXPECT_FALSE(pace.Stalled(999, 0));
    EXPECT_TRUE(pace.Stalled(1000, 0));
    EXPECT_EQ(pace.StallText(), "no data for 1 s (fewer than 1 bytes)");
    EXPECT_EQ(TransferPace(1500, 1024, 0).StallText(), "no data for 1500 ms (fewer than 1024 bytes)");
}

TEST(TransferPace, ADeadlineEndsATransferThatKeepsThePace)
{
    TransferPace pace(1000, 1, 0, 2500);
    EXPECT_EQ(pace.MsLeft(0), 1000u);
    EXPECT_FALSE(pace.Stalled(1000, 10));
    EXPECT_FALSE(pace.Stalled(2000, 20));
    // The last window is cut at the deadline, so a wait cannot outlast it.
    EXPECT_EQ(pace.MsLeft(2000), 500u);
    EXPECT_TRUE(pace.Stalled(2500, 30));
    EXPECT_EQ(pace.StallText(), "not complete within 2500 ms");
    EXPECT_EQ(pace.MsLeft(4000), 0u);
    // Without one, the same transfer goes on as long as it keeps the pace.
    TransferPace endless(1000, 1, 0);
    EXPECT_FALSE(endless.Stalled(1000, 10));
    EXPECT_FALSE(endless.Stalled(2000, 20));
    EXPECT_FALSE(endless.Stalled(3000, 30));
    EXPECT_EQ(endless.MsLeft(3000), 1000u);
}

TEST(TransferPace, TimeHeldBackOnPurposeDoesNotCount)
{
    // 400 ms of a 1 s window spent waiting on purpose: the window ends at
    // 1400, and the bytes it brought are judged only then.
    TransferPace pace(1000, 100, 0, 2500);
    pace.Excuse(400);
    EXPECT_EQ(pace.MsLeft(1000), 400u);
    EXPECT_FALSE(pace.Stalled(1000, 0));
    EXPECT_FALSE(pace.Stalled(1400, 100));
    // The deadline does not move.
    pace.Excuse(1000);
    EXPECT_EQ(pace.MsLeft(2400), 100u);
    EXPECT_TRUE(pace.Stalled(2500, 100));
}
