/*
 * Checks the number readers from two tables of texts. The first puts one text through ReadNumber
 * and ReadNumber64, which ignore blanks before a number and anything after it, and clamp a value
 * out of range to the nearest bound. The second drives ReadDecimal, which takes digits from a
 * given position, moves that position past them, and reports failure instead of clamping.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(ReadNumber, ReadsLikeAtolAndHoldsTheBounds)
{
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::int32_t expected;
        std::int64_t expected64;  // the same text read as a time, beyond 2038
    };
    // Text without a leading number gives 0, so the result cannot be told from a real 0.
    // 18446744073709551617 is 2^64 + 1: arithmetic that wraps would give 1, while clamping gives
    // the 64-bit maximum.
    const std::vector<Case> cases = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"x12", 0, 0},
        {"120", 120, 120},
        {"  \t\r\n42", 42, 42},
        {"\v\f7", 7, 7},
        {"-7", -7, -7},
        {"+15", 15, 15},
        {"12abc", 12, 12},
        {"1 2", 1, 1},
        {"0x10", 0, 0},
        {"- 5", 0, 0},
        {"+-5", 0, 0},
        {"1700000000", 1700000000, 1700000000},
        {"2147483647", kMax, kMax},
        {"2147483648", kMax, 2147483648LL},
        {"2208988800", kMax, 2208988800LL},
        {"-2147483649", kMin, -2147483649LL},
        {"9223372036854775807", kMax, kMax64},
        {"9223372036854775808", kMax, kMax64},
        {"9223372036854775810", kMax, kMax64},
        {"18446744073709551617", kMax, kMax64},
        {"99999999999999999999999", kMax, kMax64},
        {"-2147483648", kMin, kMin},
        {"-9223372036854775808", kMin, kMin64},
        {"-9223372036854775809", kMin, kMin64},
        {"-99999999999999999999999", kMin, kMin64},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ReadNumber(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(c.expected64, ReadNumber64(c.text)) << '"' << c.text << '"';
    }
}

TEST(ReadDecimal, ReadsDigitsAndRefusesWhatDoesNotFit)
{
    struct Case {
        const char* text;
        std::size_t start;
        bool read;
        std::int64_t value;
        std::size_t end;
    };
    // x-42- is read from index 2: the digits 4 and 2 give 42 and the position ends at 4, on the
    // second dash. 12 from index 2 has no digit left and is refused.
    const std::vector<Case> cases = {
        {"0", 0, true, 0, 1},
        {"1500/", 0, true, 1500, 4},
        {"x-42-", 2, true, 42, 4},
        {"9223372036854775807", 0, true, std::numeric_limits<std::int64_t>::max(), 19},
        {"9223372036854775808", 0, false, 0, 0},
        {"99999999999999999999", 0, false, 0, 0},
        {"-1", 0, false, 0, 0},
        {"+1", 0, false, 0, 0},
        {" 1", 0, false, 0, 0},
        {"", 0, false, 0, 0},
        {"12", 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = c.start;
        // No row expects -1, so a read that reports success without storing a value fails.
        std::int64_t value = -1;
        ASSERT_EQ(ReadDecimal(c.text, pos, value), c.read) << '"' << c.text << '"';
        // The value and end of a refused row are not compared.
        if (c.read) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
            EXPECT_EQ(pos, c.end) << '"' << c.text << '"';
        }
    }
}
