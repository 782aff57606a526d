/*
 * Pins down which mixes of total, held and free bytes SpaceRefusal turns down, and the exact text
 * it returns when it does.
 */
#include "service/core/SpaceReserve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(SpaceRefusal, KeepsTheReserveFreeAfterWhatIsStillToCome)
{
    const std::int64_t gib = kSpaceReserve;
    // The limits of the type guard the sums: the reserve added to the largest total would
    // overflow, while largest - gib needs exactly the largest free space and is accepted.
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::int64_t total;
        std::int64_t held;
        std::int64_t freeBytes;
        bool refused;
    } cases[] = {
        {"exactly the reserve left", 100, 0, gib + 100, false},
        {"one byte short of the reserve", 100, 0, gib + 99, true},
        {"the bytes held count as written", 100, 40, gib + 60, false},
        {"the bytes held, one short", 100, 40, gib + 59, true},
        {"everything held: only the reserve matters", 100, 100, gib, false},
        {"more held than the total needs nothing more", 100, 150, gib, false},
        {"a small patch on a nearly full volume", 1, 0, gib - 1, true},
        {"an announced total far beyond any disk", std::int64_t(1) << 50, 0, std::int64_t(1) << 40, true},
        {"the largest total", largest, 0, largest, true},
        {"the largest free space", largest - gib, 0, largest, false},
        {"nothing free", 0, 0, 0, true},
    };
    // An empty text means there is room: with 100 bytes in total and 40 held, 60 bytes beyond the
    // reserve pass and 59 do not.
    for (const Case& c : cases)
        EXPECT_EQ(!SpaceRefusal(c.total, c.held, c.freeBytes).empty(), c.refused) << c.what;
}

TEST(SpaceRefusal, SaysWhatIsNeededAndWhatIsFree)
{
    EXPECT_EQ(SpaceRefusal(std::int64_t(3) << 20, std::int64_t(1) << 20, kSpaceReserve + (1 << 20)),
              "Not enough free space for the patch: it needs 2097152 bytes (2 MiB) more, 1074790400 bytes (1025 MiB) "
              "are free, and 1073741824 bytes (1024 MiB) must stay free");
}
