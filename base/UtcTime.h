#pragma once

#include <cstdint>
#include <string>

// A moment of the calendar in UTC, as dates from outside name one.
struct UtcMoment {
    int year = 0;
    int month = 0;  // 0 for January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Seconds since 1970 of a valid moment; false for one that names no time (a
// 30th of February, an hour 24). A leap second counts as the next one.
bool UnixSecondsOf(const UtcMoment& moment, std::int64_t& seconds);

// Reads the one RFC 3339 form a publisher writes, in UTC and to the second:
// "2027-01-10T00:00:00Z". Anything else (an offset, fractions, lower-case
// letters, white space) is refused: false.
bool ReadRfc3339Utc(const std::string& text, std::int64_t& seconds);

// The same form of a time, for the log and the player's messages.
std::string Rfc3339Utc(std::int64_t seconds);
