/*
 * Tests the small record kept beside a partial download, which decides whether a later answer
 * still speaks of the same file. Of takes validator and total from the first answer, Text and Read
 * carry the record through a file, and Matches compares it with a later head. The tests follow
 * that path: making a record and reading it back, matching it, and refusing text that is damaged
 * or foreign.
 */
#include "service/core/ResumeRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected back from IfRange letter for letter, so the date is handed on as the server wrote it.
const char kLastModified[] = "Tue, 14 Nov 2023 22:13:20 GMT";

// A 206 for bytes from..end of a file of total bytes, or a 200 (from < 0).
HttpHead Head(long long from, long long total, const std::string& etag, const std::string& lastModified = "")
{
    HttpHead head;
    if (from < 0) {
        head.status = 200;
        // A total of -1 passes straight into the length, which makes a 200 of unknown size.
        head.contentLength = total;
    } else {
        head.status = 206;
        // For from 1000 and total 3000 this gives 2000 bytes and "bytes 1000-2999/3000", as the
        // last byte has the number total - 1.
        head.contentLength = total - from;
        head.contentRange = "bytes " + std::to_string(from) + "-" + std::to_string(total - 1) + "/" + std::to_string(total);
    }
    head.validators.etag = etag;
    head.validators.lastModified = lastModified;
    return head;
}

TEST(ResumeRecordTest, TheFirstAnswerGivesTheValidatorToResumeWith)
{
    struct {
        const char* what;
        HttpHead head;
        ResumeRecord::Kind kind;
        // Empty when there is nothing fit for If-Range. A weak etag counts as nothing, because
        // HTTP demands a strong one there; the date takes its place if there is one.
        const char* ifRange;
        long long total;
        // A known total is enough even without a validator, as it can still expose a changed file.
        // With neither, a resume could not be checked at all.
        bool mayResume;
    } cases[] = {
        {"strong etag", Head(-1, 3000, "\"a-1\"", kLastModified), ResumeRecord::Kind::ETag, "\"a-1\"", 3000, true},
        {"weak etag, last-modified", Head(-1, 3000, "W/\"a-1\"", kLastModified), ResumeRecord::Kind::LastModified,
         kLastModified, 3000, true},
        {"weak etag alone", Head(-1, 3000, "W/\"a-1\""), ResumeRecord::Kind::None, "", 3000, true},
        {"no validator", Head(0, 3000, ""), ResumeRecord::Kind::None, "", 3000, true},
        {"nothing known", Head(-1, -1, ""), ResumeRecord::Kind::None, "", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ResumeRecord record = ResumeRecord::Of(c.head);
        EXPECT_EQ(record.kind(), c.kind);
        EXPECT_EQ(record.IfRange(), c.ifRange);
        EXPECT_EQ(record.total(), c.total);
        EXPECT_EQ(record.MayResume(), c.mayResume);
        // What is written is read back as it was.
        ResumeRecord read;
        // The row without any knowledge makes the round trip too, so an unknown total of -1 must
        // survive, while a -2 is refused further down.
        ASSERT_TRUE(ResumeRecord::Read(record.Text(), read));
        EXPECT_EQ(read.kind(), c.kind);
        EXPECT_EQ(read.IfRange(), c.ifRange);
        EXPECT_EQ(read.total(), c.total);
    }
}

TEST(ResumeRecordTest, ALaterAnswerMatchesOnlyTheSameVersion)
{
    // One record of each sort: the etag is preferred although a date came with it, then a date
    // alone, a total alone, and an etag without total.
    const ResumeRecord etag = ResumeRecord::Of(Head(-1, 3000, "\"a-1\"", kLastModified));
    const ResumeRecord dated = ResumeRecord::Of(Head(-1, 3000, "", kLastModified));
    const ResumeRecord bare = ResumeRecord::Of(Head(-1, 3000, ""));
    const ResumeRecord unsized = ResumeRecord::Of(Head(-1, -1, "\"a-1\""));
    struct {
        const char* what;
        // Refers to the records above, which must therefore be declared before the table and
        // outlive it.
        const ResumeRecord& record;
        HttpHead later;
        // The recorded validator must be equal, and another one can't stand in: the same date does
        // not help when the etag is gone, and a new etag does not hurt a record that goes by date.
        // A recorded total must agree as well, so the same etag with 4000 instead of 3000 is
        // refused; an unrecorded total is not compared.
        bool matches;
    } cases[] = {
        {"same etag and total", etag, Head(1000, 3000, "\"a-1\""), true},
        {"same etag, probe", etag, Head(0, 3000, "\"a-1\"", kLastModified), true},
        {"etag changed", etag, Head(1000, 3000, "\"a-2\"", kLastModified), false},
        {"etag gone", etag, Head(1000, 3000, "", kLastModified), false},
        {"etag grown weak", etag, Head(1000, 3000, "W/\"a-1\""), false},
        {"same etag, total changed", etag, Head(1000, 4000, "\"a-1\""), false},
        {"whole file sent", etag, Head(-1, 3000, "\"a-1\""), true},
        {"date same", dated, Head(1000, 3000, "\"x\"", kLastModified), true},
        {"date changed", dated, Head(1000, 3000, "", "Wed, 15 Nov 2023 22:13:20 GMT"), false},
        {"no validator, same total", bare, Head(1000, 3000, "\"new\""), true},
        {"no validator, total changed", bare, Head(1000, 3001, ""), false},
        {"no validator, total unknown", bare, Head(-1, -1, ""), false},
        {"total unrecorded, same etag", unsized, Head(0, 3000, "\"a-1\""), true},
        {"total unrecorded, etag changed", unsized, Head(0, 3000, "\"a-2\""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.record.Matches(c.later), c.matches);
    }
}

TEST(ResumeRecordTest, AFileThatIsNoRecordIsRefused)
{
    // A record is three lines, each closed by a newline: the kind, its value, the total. The last
    // newline matters because a total cut short, such as 300 from 3000, would otherwise read as a
    // valid number.
    const char* const refused[] = {
        "",
        "etag\n\"a\"\n",                    // cut before the total
        "etag\n\"a\"\n3000",                // cut within the last line
        "etag\nW/\"a\"\n3000\n",            // a weak etag
        "etag\n\n3000\n",                   // a kind without its value
        "none\n\"a\"\n3000\n",              // a value without its kind
        "size\n\"a\"\n3000\n",              // an unknown kind
        "etag\n\"a\"\n30x0\n",              // a total that is no number
        "etag\n\"a\"\n-2\n",                // a negative total
        "etag\n\"a\"\n99999999999999999999\n",  // a total past any file
        "etag\n\"a\"\n3000\nmore\n",        // more than a record holds
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        ResumeRecord record;
        EXPECT_FALSE(ResumeRecord::Read(text, record));
        // A refused text must not leave a record behind that allows a resume.
        EXPECT_FALSE(record.MayResume());
    }
    ResumeRecord record;
    // The padding alone is kMaxText characters long, so with the lines before it the text exceeds
    // the limit.
    EXPECT_FALSE(ResumeRecord::Read("none\n\n3000\n" + std::string(ResumeRecord::kMaxText, ' '), record));
}

}
