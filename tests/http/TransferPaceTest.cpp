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
