// A download's progress as the programs that show the state file word it.
#include "game/ServiceStateFile.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ServiceStateFileProgress, WhatIsUnknownIsLeftOut)
{
    struct {
        std::int64_t held, size, rate, left;
        const char* outcome;
        const char* details;
    } cases[] = {
        {0, -1, -1, -1, "Downloading", "0.0 MB"},
        {524288, 1048576, 1023, 30, "Downloading 50 %", "0.5 of 1.0 MB, 0 KB/s, less than a minute left"},
        {10, 1048576, 524288, 3600, "Downloading 0 %", "0.0 of 1.0 MB, 512 KB/s, 1 h 00 min left"},
        {1048576, 1048576, 0, -1, "Downloading 100 %", "1.0 of 1.0 MB, 0 KB/s"},
        // A file that lies: more held than the size.
        {2048, 1024, -1, 90061, "Downloading", "0.0 of 0.0 MB, 25 h 02 min left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceStateFile::DownloadingText(c.held, c.size), c.outcome);
        EXPECT_EQ(ServiceStateFile::ProgressText(c.held, c.size, c.rate, c.left), c.details);
    }
}
