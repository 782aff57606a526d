/*
 * Checks the gate that spaces out asked passes. Every time is handed in as a millisecond count, so
 * the test needs no real clock and no waiting.
 */
#include "service/core/CheckNowGate.h"

#include <gtest/gtest.h>


TEST(CheckNowGate, OpensOnceTheSpacingHasPassedSinceTheLastAskedPass)
{
    CheckNowGate gate(60000);
    EXPECT_EQ(gate.MsUntilOpen(5), 0u) << "no pass yet";
    // With a spacing of 60000 the gate opens at 61000 exactly, so 60999 still leaves 1.
    gate.PassStarted(1000);
    struct {
        const char* what;
        std::uint64_t now;
        std::uint32_t untilOpen;
    } const cases[] = {
        {"at once", 1000, 60000},
        {"half way", 31000, 30000},
        {"its last millisecond", 60999, 1},
        {"at its end", 61000, 0},
        {"long after", 10000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gate.MsUntilOpen(c.now), c.untilOpen);
    }
    EXPECT_TRUE(gate.KeptFirst());
    EXPECT_FALSE(gate.KeptFirst()) << "the log names the kept requests once";
    gate.PassStarted(61000);
    EXPECT_TRUE(gate.KeptFirst()) << "and again after the next pass";
}
