#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(ReadNumber, ReadsLikeAtolAndHoldsTheBounds)
{
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 0},
        {"x12", 0},
        {"120", 120},
        {"  \t\r\n42", 42},
        {"\v\f7", 7},
        {"-7", -7},
        {"+15", 15},
        {"12abc", 12},
        {"1 2", 1},
        {"0x10", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"1700000000", 1700000000},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999999999999999", kMax},
        {"-2147483648", kMin},
        {"-99999999999999999999999", kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReadNumber(c.text)) << '"' << c.text << '"';
}
