#include "base/UtcTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(UtcTime, ReadsOnlyTheOneRfc3339FormAPublisherWrites)
{
    struct {
        const char* text;
        std::int64_t seconds;  // -1: refused
    } cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2027-01-10T00:00:00Z", 1799539200},
        {"2024-02-29T23:59:59Z", 1709251199},
        {"2040-01-01T00:00:00Z", 2208988800},
        {"2023-02-29T00:00:00Z", -1},
        {"2027-13-01T00:00:00Z", -1},
        {"2027-00-01T00:00:00Z", -1},
        {"2027-01-10T24:00:00Z", -1},
        {"2027-01-10t00:00:00Z", -1},
        {"2027-01-10T00:00:00z", -1},
        {"2027-01-10T00:00:00+00:00", -1},
        {"2027-01-10T00:00:00.5Z", -1},
        {"2027-01-10 00:00:00Z", -1},
        {" 2027-01-10T00:00:00Z", -1},
        {"2027-1-10T00:00:00Z", -1},
        {"2027-01-10T00:00:0xZ", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t seconds = -7;
        const bool read = ReadRfc3339Utc(c.text, seconds);
        EXPECT_EQ(read, c.seconds >= 0);
        if (read) {
            EXPECT_EQ(seconds, c.seconds);
            EXPECT_EQ(Rfc3339Utc(seconds), c.text);
        }
    }
    // Before 1970 too, as a clock set wrong may show.
    EXPECT_EQ(Rfc3339Utc(-1), "1969-12-31T23:59:59Z");
}
