/*
 * Checks the bookkeeping of a patch download without network or disk: the tests play both the
 * server's answers and the file. A transfer starts with the bytes already held, Begin reads the
 * answer's head and says whether to append or start over, Received says how much of each piece
 * belongs, and Finish judges the file's size against the total. Begin comes before the pieces and
 * Finish last; a range refused as not satisfiable skips the first two. The parsing of
 * Content-Range and the size told by a head are tested on their own.
 */
#include "service/core/PatchTransfer.h"
#include "base/PlatformError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The largest file offset, 9223372036854775807. Rows near it show that sums such as last + 1 don't
// overflow.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
// With a 64-bit size_t this is about twice kLargest, so a piece of this size would turn negative
// if it were converted before being cut down.
constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

}

TEST(ParseContentRange, Forms)
{
    struct Case {
        const char* text;
        bool valid;
        // Both ends are inclusive, so 100-199 is 100 bytes and the last byte of 200 is number 199;
        // 0-20/20 therefore reaches one byte too far. A star is read as -1, either for the total
        // or for both ends, but not for all three at once.
        std::int64_t first, last, total;
    } cases[] = {
        {"bytes 100-199/200", true, 100, 199, 200},
        {"bytes 0-0/5", true, 0, 0, 5},
        {"bytes 5-9/*", true, 5, 9, -1},
        {"bytes */200", true, -1, -1, 200},
        {"bytes 0-9223372036854775806/*", true, 0, kLargest - 1, -1},
        {"bytes 0-9223372036854775806/9223372036854775807", true, 0, kLargest - 1, kLargest},
        {"bytes */*", false, 0, 0, 0},
        {"bytes 9-5/20", false, 0, 0, 0},
        {"bytes 0-20/20", false, 0, 0, 0},
        {"bytes 0-9/20x", false, 0, 0, 0},
        {"items 0-9/20", false, 0, 0, 0},
        {"bytes -1-9/20", false, 0, 0, 0},
        {"bytes 0--9/20", false, 0, 0, 0},
        {"bytes 0-9/-20", false, 0, 0, 0},
        {"bytes 0-99999999999999999999/1", false, 0, 0, 0},
        // The byte after the last would lie beyond the largest offset.
        {"bytes 0-9223372036854775807/*", false, 0, 0, 0},
        {"bytes 0-9/9223372036854775808", false, 0, 0, 0},
        {"bytes 9223372036854775808-9223372036854775809/*", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ContentRange range;
        // Ends the test on a mismatch, as the fields below mean nothing after a parse that should
        // have failed or did fail.
        ASSERT_EQ(ParseContentRange(c.text, range), c.valid) << c.text;
        // For a refused text nothing is promised about what range holds, so the zeros in those
        // rows are never compared.
        if (c.valid) {
            EXPECT_EQ(range.first, c.first) << c.text;
            EXPECT_EQ(range.last, c.last) << c.text;
            EXPECT_EQ(range.total, c.total) << c.text;
        }
    }
}

// A whole transfer as the update run makes it: the head, the body in pieces
// (written only as far as they belong), then the file judged against the
// head's total or, where it told none, the one a bytes=0-0 request learnt.
TEST(PatchTransfer, WhereTheBodyGoesAndWhetherTheFileIsWhole)
{
    using P = PatchTransfer::Placement;
    // Expected when neither the head nor the probe gives a total. The file can't be called whole
    // then, but it is kept, since it may well be complete or worth resuming.
    const std::string unknown = "Size of the patch unknown: neither the answer nor a request for bytes=0-0 told it";
    struct Case {
        const char* what;
        // The size of the file before the transfer, and so the offset at which a resumed range has
        // to begin.
        std::int64_t held;
        int status;  // 0: no answer with a body (a 416 to a range from the file's end)
        // The bytes announced for this answer's body, not for the whole file; -1 when the head has
        // no length.
        std::int64_t length;
        std::string range;
        // The sizes in which the body arrives. Their sum may exceed what was announced, and the
        // surplus must not reach the file.
        std::vector<std::size_t> pieces;
        std::int64_t probed;  // the bytes=0-0 request's total, -1 when it told none
        P placement;
        std::int64_t fileSize;  // what the file holds afterwards
        // A body shorter than its own length is told in bytes of the answer ("after 4 of 10
        // bytes"). One that ends as announced, or had no length, is told as a position in the
        // file: 100 held and 50 received end "at byte 150 of 200".
        std::string reason;     // empty: whole
        // False just where the file is longer than the patch, such as 1500 bytes against 1000:
        // more bytes can't mend that. A file that is short, or of unknown total, is kept for a
        // resume.
        bool keep;
    } cases[] = {
        {"new download", 0, 200, 10, "", {4, 6}, -1, P::Append, 10, "", true},
        {"new download cut short", 0, 200, 10, "", {4}, -1, P::Append, 4, "Transfer ended after 4 of 10 bytes", true},
        {"200 without length, whole by the probe", 0, 200, -1, "", {600, 400}, 1000, P::Append, 1000, "", true},
        {"200 without length cut short", 0, 200, -1, "", {300}, 1000, P::Append, 300,
         "Transfer ended at byte 300 of 1000", true},
        {"200 without length, total unlearnt", 0, 200, -1, "", {1000}, -1, P::Append, 1000, unknown, true},
        {"200 without length, longer than the patch", 0, 200, -1, "", {1500}, 1000, P::Append, 1500,
         "The file holds 1500 bytes, more than the patch's 1000: it starts over", false},
        {"200 body longer than its length", 0, 200, 10, "", {8, 8}, -1, P::Append, 10,
         "Answer body longer than the 10 bytes announced", true},
        {"resume honoured", 1000, 206, 1000, "bytes 1000-1999/2000", {1000}, -1, P::Append, 2000, "", true},
        {"resume without a length", 1000, 206, -1, "bytes 1000-1999/2000", {400, 600}, -1, P::Append, 2000, "", true},
        {"range carrying too many bytes", 1000, 206, -1, "bytes 1000-1999/2000", {4000, 1000}, -1, P::Append, 2000,
         "Answer body longer than the 1000 bytes announced", true},
        {"range stopping before the end", 100, 206, 50, "bytes 100-149/200", {50}, -1, P::Append, 150,
         "Transfer ended at byte 150 of 200", true},
        {"range of unknown total, learnt", 100, 206, 100, "bytes 100-199/*", {100}, 200, P::Append, 200, "", true},
        {"range of unknown total, unlearnt", 100, 206, 100, "bytes 100-199/*", {100}, -1, P::Append, 200, unknown,
         true},
        {"resume ignored: the whole file", 1000, 200, 1500, "", {1500}, -1, P::StartOver, 1500, "", true},
        {"range from zero while holding bytes", 1000, 206, 1500, "bytes 0-1499/1500", {1500}, -1, P::StartOver, 1500,
         "", true},
        {"new download answered with a range from zero", 0, 206, 10, "bytes 0-9/10", {10}, -1, P::Append, 10, "",
         true},
        {"416: the file held whole", 2000, 0, -1, "", {}, 2000, P::Append, 2000, "", true},
        {"416: the file held is short", 2000, 0, -1, "", {}, 3000, P::Append, 2000,
         "Transfer ended at byte 2000 of 3000", true},
        {"416: the file held is too long", 2000, 0, -1, "", {}, 1500, P::Append, 2000,
         "The file holds 2000 bytes, more than the patch's 1500: it starts over", false},
        {"416: total unlearnt", 2000, 0, -1, "", {}, -1, P::Append, 2000, unknown, true},
        // At the very edge of 64 bits every step stays in range.
        {"largest range, one byte too many", kLargest - 1, 206, -1,
         "bytes 9223372036854775806-9223372036854775806/9223372036854775807", {2}, -1, P::Append, kLargest,
         "Answer body longer than the 1 bytes announced", true},
        {"largest length", 0, 200, kLargest, "", {kHuge}, -1, P::Append, kLargest,
         "Answer body longer than the 9223372036854775807 bytes announced", true},
        {"endless body without a length", 0, 200, -1, "", {kHuge, 1}, -1, P::Append, kLargest,
         "Answer body longer than any file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatchTransfer transfer(c.held);
        // Stands for the size of the file on disk, worked out from what the transfer tells the
        // caller to write.
        std::int64_t file = c.held;
        if (c.status != 0) {
            const P placement = transfer.Begin(c.status, c.length, c.range);
            EXPECT_EQ(placement, c.placement);
            // The bytes held must go before the body is written. With 1000 held and a whole file
            // of 1500 sent, the result is 1500; appended, it would be 2500.
            if (placement == P::StartOver)
                file = 0;
        }
        for (std::size_t piece : c.pieces) {
            // Answers how many bytes from the front of the piece may be written. With 10 announced
            // and pieces of 8 and 8 it gives 8, then 2.
            const std::size_t taken = transfer.Received(piece);
            ASSERT_LE(taken, piece);
            // The cast can't overflow, even for kHuge: the count returned is already limited to
            // what the file can still take.
            file += static_cast<std::int64_t>(taken);
            // A piece taken in part means the body has overrun, and reading stops there. In the
            // row with 4000 and 1000 bytes, 1000 are taken from the first piece and the second is
            // never offered.
            if (taken < piece) {
                EXPECT_EQ(transfer.Overrun(), c.reason);
                break;
            }
        }
        EXPECT_EQ(file, c.fileSize);
        // The total from the head goes first; the probe's is used only when the head gave none.
        // Both may be -1, which Finish has to cope with.
        const std::int64_t total = transfer.Total() >= 0 ? transfer.Total() : c.probed;
        const PatchVerdict verdict = transfer.Finish(file, total);
        // After an overrun Finish repeats that reason, even if the file has exactly the right
        // size: 10 of 10 bytes from a body of 16 are not accepted as whole, though they are kept.
        EXPECT_EQ(verdict.reason, c.reason);
        EXPECT_EQ(verdict.whole, c.reason.empty());
        EXPECT_EQ(verdict.keep, c.keep);
    }
}

// The file on disk is judged, not only the bytes counted.
TEST(PatchTransfer, FileThatDisagreesWithTheCountIsNotWhole)
{
    PatchTransfer shortFile(1000);
    shortFile.Begin(206, 1000, "bytes 1000-1999/2000");
    shortFile.Received(1000);
    // The count reached 2000, but one byte is missing on disk, and the size on disk decides.
    EXPECT_EQ(shortFile.Finish(1999, 2000).reason, "Transfer ended at byte 1999 of 2000");

    PatchTransfer unannounced(0);
    unannounced.Begin(200, -1, "");
    unannounced.Received(900);
    // The reverse case: the file has the right 1000 bytes, but the transfer accounts for 900. A
    // matching total is not enough when the count disagrees.
    const PatchVerdict verdict = unannounced.Finish(1000, 1000);
    EXPECT_FALSE(verdict.whole);
    EXPECT_EQ(verdict.reason, "The file holds 1000 bytes, but the transfer ended at byte 900");
}

// Begin throws for a head whose body has no proper place, before a byte is taken. With 1000 held,
// a range from 900 would overlap and one from 1001 would leave a gap; a range from 0 is the other
// start that is accepted, as a fresh start. A length must also agree with its range: 1000-1999 is
// 1000 bytes, not 5000.
TEST(PatchTransfer, HeadsThatFitNowhereAreRefused)
{
    struct Case {
        std::int64_t held;
        int status;
        std::int64_t length;
        std::string range;
        // The exact text, including the quoted header. The long one is cut after 100 characters,
        // "bytes " and 94 sevens, and then gets three dots; carriage return, line feed and escape
        // each become a question mark.
        std::string message;
    } cases[] = {
        {1000, 206, -1, "bytes 900-1499/1500", "Content-Range \"bytes 900-1499/1500\" does not continue the 1000 bytes held"},
        {1000, 206, -1, "bytes 1001-1499/1500",
         "Content-Range \"bytes 1001-1499/1500\" does not continue the 1000 bytes held"},
        {0, 206, -1, "bytes 10-19/20", "Content-Range \"bytes 10-19/20\" does not continue the 0 bytes held"},
        {1000, 206, -1, "", "Unexpected answer: status 206, Content-Range \"\""},
        {1000, 206, -1, "bytes */1500", "Unexpected answer: status 206, Content-Range \"bytes */1500\""},
        {1000, 204, -1, "", "Unexpected answer: status 204, Content-Range \"\""},
        {1000, 206, 5000, "bytes 1000-1999/2000",
         "Content-Length 5000 does not match Content-Range \"bytes 1000-1999/2000\""},
        {0, 206, -1, "bytes 0-9223372036854775807/*",
         "Unexpected answer: status 206, Content-Range \"bytes 0-9223372036854775807/*\""},
        {0, 206, -1, "bytes 0-99999999999999999999/*",
         "Unexpected answer: status 206, Content-Range \"bytes 0-99999999999999999999/*\""},
        {0, 206, -1, "bytes -5-10/20", "Unexpected answer: status 206, Content-Range \"bytes -5-10/20\""},
        // Server text is quoted bounded and without control characters.
        {0, 206, -1, "bytes 0-9/10\r\nFake: line\x1b[2J",
         "Unexpected answer: status 206, Content-Range \"bytes 0-9/10??Fake: line?[2J\""},
        {0, 206, -1, "bytes " + std::string(200, '7'),
         "Unexpected answer: status 206, Content-Range \"bytes " + std::string(94, '7') + "...\""},
    };
    for (const Case& c : cases) {
        PatchTransfer transfer(c.held);
        try {
            transfer.Begin(c.status, c.length, c.range);
            // Reached only if Begin accepts the head; without it such a row would pass silently.
            ADD_FAILURE() << "accepted: " << c.range;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The size of the whole file as far as a head tells it, with -1 for unknown. A 200 tells it by its
// length and a 206 by the total of its range; the length of 1 in a 206 for bytes=0-0 is that of
// the body and must not be taken for the file's.
TEST(AnnouncedFileSize, FromStatusLengthAndRange)
{
    EXPECT_EQ(AnnouncedFileSize(200, 1500, ""), 1500);
    EXPECT_EQ(AnnouncedFileSize(200, -1, ""), -1);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "bytes 0-0/1500"), 1500);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "bytes 0-0/*"), -1);
    // An unreadable range gives -1 here and no exception, unlike in PatchTransfer::Begin.
    EXPECT_EQ(AnnouncedFileSize(206, 1, "nonsense"), -1);
    EXPECT_EQ(AnnouncedFileSize(206, 1, "bytes 0-0/99999999999999999999"), -1);
    // For a 416 the result is -1 even though the range names 1500.
    EXPECT_EQ(AnnouncedFileSize(416, 0, "bytes */1500"), -1);
}
