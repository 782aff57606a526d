// One event per game and outcome an hour, whatever the clock and the number
// of keys do.
#include "service/core/EventThrottle.h"

#include <gtest/gtest.h>

#include <string>

TEST(EventThrottle, OneEventPerKeyAnHour)
{
    struct Step {
        const char* what;
        const char* key;
        UnixTime now;
        bool allowed;
    } steps[] = {
        {"the first", "A\nPatching failed", 1000, true},
        {"the same a second later", "A\nPatching failed", 1001, false},
        {"another outcome of the game", "A\nPatch held back", 1001, true},
        {"the same outcome of another game", "B\nPatching failed", 1001, true},
        {"just within the hour", "A\nPatching failed", 1000 + 3599, false},
        {"the hour over", "A\nPatching failed", 1000 + 3600, true},
        {"quiet again from then", "A\nPatching failed", 1000 + 3601, false},
        // A clock set back would keep it quiet for longer than an hour.
        {"a clock set back", "A\nPatching failed", 500, true},
        {"quiet from the new time", "A\nPatching failed", 501, false},
    };
    EventThrottle throttle;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(throttle.Allow(step.key, step.now), step.allowed);
    }
}

TEST(EventThrottle, EndlessNewKeysNeitherGrowItNorQuietANewOne)
{
    EventThrottle throttle;
    // Game names come from the configuration: a list renamed over and over.
    for (std::size_t i = 0; i < EventThrottle::kMaxKeys * 3; ++i)
        ASSERT_TRUE(throttle.Allow("game " + std::to_string(i), 1000 + static_cast<UnixTime>(i % 7)));
    EXPECT_TRUE(throttle.Allow("one more", 1010));
    // The newest keys are still kept quiet.
    EXPECT_FALSE(throttle.Allow("game " + std::to_string(EventThrottle::kMaxKeys * 3 - 1), 1010));
    EXPECT_FALSE(throttle.Allow("one more", 1011));
}
