#include "service/core/PatchTransfer.h"
#include "base/PlatformError.h"

#include <gtest/gtest.h>

TEST(ParseContentRange, Forms)
{
    struct Case {
        const char* text;
        bool valid;
        long long first, last, total;
    } cases[] = {
        {"bytes 100-199/200", true, 100, 199, 200},
        {"bytes 0-0/5", true, 0, 0, 5},
        {"bytes 5-9/*", true, 5, 9, -1},
        {"bytes */200", true, -1, -1, 200},
        {"bytes */*", false, 0, 0, 0},
        {"bytes 9-5/20", false, 0, 0, 0},
        {"bytes 0-20/20", false, 0, 0, 0},
        {"bytes 0-9/20x", false, 0, 0, 0},
        {"items 0-9/20", false, 0, 0, 0},
        {"bytes -1-9/20", false, 0, 0, 0},
        {"bytes 0-99999999999999999999/1", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ContentRange range;
        ASSERT_EQ(ParseContentRange(c.text, range), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(range.first, c.first) << c.text;
            EXPECT_EQ(range.last, c.last) << c.text;
            EXPECT_EQ(range.total, c.total) << c.text;
        }
    }
}

TEST(PatchTransfer, WhereTheBodyGoes)
{
    using P = PatchTransfer::Placement;
    struct Case {
        const char* what;
        long long held;
        int status;
        long long length;
        const char* range;
        P expected;
    } cases[] = {
        {"new download", 0, 200, 10, "", P::Append},
        {"resume honoured", 1000, 206, 500, "bytes 1000-1499/1500", P::Append},
        {"resume ignored: the whole file", 1000, 200, 1500, "", P::StartOver},
        {"range from zero while holding bytes", 1000, 206, 1500, "bytes 0-1499/1500", P::StartOver},
        {"new download answered with a range from zero", 0, 206, 10, "bytes 0-9/10", P::Append},
    };
    for (const Case& c : cases) {
        PatchTransfer transfer(c.held);
        EXPECT_EQ(transfer.Begin(c.status, c.length, c.range), c.expected) << c.what;
    }
}

TEST(PatchTransfer, RangesThatDoNotContinueTheFileAreRefused)
{
    struct Case {
        long long held;
        int status;
        const char* range;
    } cases[] = {
        {1000, 206, "bytes 900-1499/1500"},
        {1000, 206, "bytes 1001-1499/1500"},
        {0, 206, "bytes 10-19/20"},
        {1000, 206, ""},
        {1000, 206, "bytes */1500"},
        {1000, 204, ""},
    };
    for (const Case& c : cases) {
        PatchTransfer transfer(c.held);
        EXPECT_THROW(transfer.Begin(c.status, -1, c.range), PlatformError) << c.range;
    }
}

TEST(PatchTransfer, ShortfallAgainstTheAnnouncedLength)
{
    PatchTransfer whole(0);
    whole.Begin(200, 10, "");
    whole.Received(4);
    EXPECT_EQ(whole.Shortfall(), "Transfer ended after 4 of 10 bytes");
    whole.Received(6);
    EXPECT_EQ(whole.Shortfall(), "");

    // A range that stops before the file's end leaves the file short too.
    PatchTransfer part(100);
    part.Begin(206, 50, "bytes 100-149/200");
    part.Received(50);
    EXPECT_EQ(part.Shortfall(), "Transfer ended at byte 150 of 200");

    PatchTransfer rest(100);
    rest.Begin(206, -1, "bytes 100-199/200");
    rest.Received(60);
    EXPECT_NE(rest.Shortfall(), "");
    rest.Received(40);
    EXPECT_EQ(rest.Shortfall(), "");

    // Without any length the end of the body is all there is to go by.
    PatchTransfer unknown(0);
    unknown.Begin(200, -1, "");
    unknown.Received(3);
    EXPECT_EQ(unknown.Shortfall(), "");
}

TEST(AnnouncedFileSize, FromStatusLengthAndRange)
{
    EXPECT_EQ(AnnouncedFileSize(200, 1500, ""), 1500);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "bytes 0-0/1500"), 1500);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "bytes 0-0/*"), -1);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "nonsense"), -1);
    EXPECT_EQ(AnnouncedFileSize(416, 0, "bytes */1500"), -1);
}
