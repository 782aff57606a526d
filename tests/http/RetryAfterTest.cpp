/*
 * Checks how a Retry-After value, a count of seconds or a date in one of three forms, becomes a
 * wait counted from a time the caller passes in. Since no clock is read, the results are fixed
 * numbers: zero or more for a valid value, -1 for one that cannot be read.
 */
#include "http/RetryAfter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(RetryAfterSeconds, DelaysAndDatesWithinADay)
{
    // Sun, 06 Nov 1994 08:49:37 GMT
    const std::int64_t now = 784111777;
    // 08:50:37 less 08:49:37 gives 60 in all three date forms. A valid date in the past gives 0,
    // not -1, and waits beyond a day are cut to the maximum.
    struct Case {
        const char* value;
        std::int64_t seconds;
    } cases[] = {
        {"120", 120},
        {"0", 0},
        {" 3600\t", 3600},
        {"86400", 86400},
        {"86401", kMaxRetryAfterSeconds},
        {"99999999999999999999999999", kMaxRetryAfterSeconds},
        {"Sun, 06 Nov 1994 08:50:37 GMT", 60},
        {"Sunday, 06-Nov-94 08:50:37 GMT", 60},
        {"Sun Nov  6 08:50:37 1994", 60},
        {"Mon, 07 Nov 1994 08:49:37 GMT", 86400},
        {"Tue, 08 Nov 1994 08:49:37 GMT", kMaxRetryAfterSeconds},
        {"Sat, 05 Nov 1994 08:49:37 GMT", 0},
        {"Wed, 01 Mar 2000 00:00:00 GMT", kMaxRetryAfterSeconds},
        {"Sun, 31 Dec 1978 23:59:59 GMT", 0},
        // Not a delay, not a date.
        {"", -1},
        {"   ", -1},
        {"-5", -1},
        {"+5", -1},
        {"1.5", -1},
        {"12 s", -1},
        {"soon", -1},
        {"Sun, 06 Nov 1994 08:49:37 UTC", -1},
        {"Sun, 6 Nov 1994 08:49:37 GMT", -1},
        {"Sun, 31 Nov 1994 08:49:37 GMT", -1},
        {"Sun, 29 Feb 1995 08:49:37 GMT", -1},
        {"Sun, 06 Nov 1994 24:00:00 GMT", -1},
        {"Sun, 06 Foo 1994 08:49:37 GMT", -1},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", -1},
        {"Sunday, 06-Nov-1994 08:49:37 GMT", -1},
        {"Sun Nov 6 08:49:37 1994", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryAfterSeconds(c.value, now), c.seconds) << '"' << c.value << '"';
}

TEST(RetryAfterSeconds, LeapDaysAndCenturies)
{
    // 2024-02-29 12:00:00 UTC and 2000-02-29 00:00:00 UTC.
    EXPECT_EQ(RetryAfterSeconds("Thu, 29 Feb 2024 12:00:10 GMT", 1709208000), 10);
    EXPECT_EQ(RetryAfterSeconds("Tue, 29 Feb 2000 00:00:05 GMT", 951782400), 5);
    // 1900 is not a leap year, so the date is invalid and gives -1 instead of the 0 of a past
    // date.
    EXPECT_EQ(RetryAfterSeconds("Thu, 29 Feb 1900 00:00:00 GMT", 0), -1);
    // The two-digit year 30 is read as 2030.
    EXPECT_EQ(RetryAfterSeconds("Tuesday, 01-Jan-30 00:00:07 GMT", 1893456000), 7);
}
