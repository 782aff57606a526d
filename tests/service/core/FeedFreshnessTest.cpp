/*
 * Tests how FeedFreshness::Judge decides whether a signed feed may be used, given the expected
 * game, the current time and the sequences accepted so far. Feed builds a small rss document
 * around the channel fields under test, and a table row states the exact refusal text, empty for
 * acceptance. The verdict's stale flag separates a feed that is out of date from one that is
 * malformed or meant for another game. Judge does not record what it passes: a sequence counts as
 * accepted after a separate call to Accept.
 */
#include "service/core/FeedFreshness.h"

#include "tests/support/TempDir.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 2027-01-03T12:00:00Z
constexpr UnixTime kNow = 1798977600;
// Six and a half days after kNow, so a row that uses it is not refused for its expiry.
const std::string kFresh = "<expires>2027-01-10T00:00:00Z</expires>";

// The attributes text is pasted straight after the tag name, so it has to begin with a space.
XmlElement Feed(const std::string& channel, const std::string& attributes = "")
{
    XmlElement feed;
    feed.parse("<rss><channel" + attributes + ">" + channel + "<item><title>demo_0.10_0.9_client.pkg</title></item></channel></rss>");
    return feed;
}

}

TEST(FeedFreshness, ASignedFeedMustNameItsGameAnExpiryAndASequence)
{
    // Holds no sequence for any game, so nothing in this test can be refused as older than an
    // accepted feed.
    FeedSequences none;
    // Refusals are compared as whole strings, so the wording is part of what is tested. The
    // largest sequence is 9223372036854775807; the row with one more, 2^63, must be refused rather
    // than wrap. A control character in a foreign name comes out as "?" in the message.
    struct {
        const char* what;
        std::string channel;
        std::string refusal;  // empty: accepted
    } cases[] = {
        {"all three", "<game>Demo Game</game>" + kFresh + "<sequence>7</sequence>", ""},
        {"as attributes", "", ""},
        {"in any order", "<sequence>7</sequence>" + kFresh + "<game>Demo Game</game>", ""},
        {"another game's", "<game>Other Game</game>" + kFresh + "<sequence>7</sequence>",
         "the feed is signed for Other Game"},
        {"the name in another case", "<game>demo game</game>" + kFresh + "<sequence>7</sequence>",
         "the feed is signed for demo game"},
        {"a name with a control character", "<game>Demo\x01Game</game>" + kFresh + "<sequence>7</sequence>",
         "the feed is signed for Demo?Game"},
        {"no game", kFresh + "<sequence>7</sequence>", "the feed names no game"},
        {"a game only inside an item", kFresh + "<sequence>7</sequence><item><game>Demo Game</game></item>",
         "the feed names no game"},
        {"no expiry", "<game>Demo Game</game><sequence>7</sequence>", "the feed names no <expires>"},
        {"no sequence", "<game>Demo Game</game>" + kFresh, "the feed names no <sequence>"},
        {"an expiry with an offset", "<game>Demo Game</game><expires>2027-01-10T00:00:00+01:00</expires><sequence>7</sequence>",
         "the feed's <expires> is not a time such as 2027-01-10T00:00:00Z: 2027-01-10T00:00:00+01:00"},
        {"an expiry on no day", "<game>Demo Game</game><expires>2027-02-30T00:00:00Z</expires><sequence>7</sequence>",
         "the feed's <expires> is not a time such as 2027-01-10T00:00:00Z: 2027-02-30T00:00:00Z"},
        {"a sequence with a sign", "<game>Demo Game</game>" + kFresh + "<sequence>+7</sequence>",
         "the feed's <sequence> is not a decimal number: +7"},
        {"a sequence with text after it", "<game>Demo Game</game>" + kFresh + "<sequence>7a</sequence>",
         "the feed's <sequence> is not a decimal number: 7a"},
        {"a sequence beyond 63 bits", "<game>Demo Game</game>" + kFresh + "<sequence>9223372036854775808</sequence>",
         "the feed's <sequence> is not a decimal number: 9223372036854775808"},
        {"an empty sequence", "<game>Demo Game</game>" + kFresh + "<sequence></sequence>",
         "the feed's <sequence> is not a decimal number: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This row is picked by its label, so renaming it would send its empty channel text
        // through Feed and end in "the feed names no game".
        XmlElement feed = std::string(c.what) == "as attributes"
                              ? Feed("", " game=\"Demo Game\" expires=\"2027-01-10T00:00:00Z\" sequence=\"7\"")
                              : Feed(c.channel);
        const FeedFreshness::Verdict verdict = FeedFreshness::Judge(feed, "Demo Game", kNow, none);
        EXPECT_EQ(verdict.refusal, c.refusal);
        // A feed refused here is malformed or for another game, which must not be reported as
        // being out of date.
        EXPECT_FALSE(verdict.stale);
        if (c.refusal.empty()) {
            EXPECT_EQ(verdict.sequence, 7);
        }
    }
}

TEST(FeedFreshness, AFeedPastItsExpiryOrBelowTheAcceptedSequenceIsOutOfDate)
{
    TempDir dir;
    FeedSequences sequences;
    // Load comes before Accept so that the accepted sequences reach the file that the restarted
    // store reads at the end.
    sequences.Load(dir.file("Velmor.sequences"));
    // Accepted on 2027-01-02T00:00:00Z.
    ASSERT_TRUE(sequences.Accept("Demo Game", 5, 1798848000));
    // Higher than any sequence in the table: if games shared one number, the rows with 5 and 6
    // would be refused.
    ASSERT_TRUE(sequences.Accept("Other Game", 9, 1798848000));
    // The expiry is exclusive: with now at 12:00:00, an expiry of 12:00:01 passes and one of
    // 12:00:00 is refused. When a feed is both expired and lower, the expiry is the reason given.
    // The last two rows use times beyond 2147483647, which a signed 32-bit time could not hold.
    struct {
        const char* what;
        std::string expires;
        int sequence;
        UnixTime now;
        std::string refusal;  // empty: accepted
    } cases[] = {
        {"higher", "2027-01-10T00:00:00Z", 6, kNow, ""},
        {"equal: the kept copy judged again", "2027-01-10T00:00:00Z", 5, kNow, ""},
        {"lower", "2027-01-10T00:00:00Z", 4, kNow,
         "the feed, sequence 4, is older than the feed accepted on 2027-01-02T00:00:00Z, sequence 5"},
        {"a second before its expiry", "2027-01-03T12:00:01Z", 5, kNow, ""},
        {"at its expiry", "2027-01-03T12:00:00Z", 5, kNow, "the feed expired at 2027-01-03T12:00:00Z"},
        {"expired long ago, lower too", "2020-02-29T23:59:59Z", 1, kNow, "the feed expired at 2020-02-29T23:59:59Z"},
        {"after 2038", "2040-01-01T00:00:00Z", 5, 2208988799, ""},
        {"after 2038, expired", "2040-01-01T00:00:00Z", 5, 2208988800, "the feed expired at 2040-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlElement feed = Feed("<game>Demo Game</game><expires>" + c.expires + "</expires><sequence>" +
                               std::to_string(c.sequence) + "</sequence>");
        // The first row passes with sequence 6 and the next still passes with 5, which holds only
        // while Judge leaves the accepted sequence at 5.
        const FeedFreshness::Verdict verdict = FeedFreshness::Judge(feed, "Demo Game", c.now, sequences);
        EXPECT_EQ(verdict.refusal, c.refusal);
        EXPECT_EQ(verdict.stale, !c.refusal.empty());
    }

    // After a restart, the file holds the highest: a replayed older feed is
    // still refused, and another game's sequence counts for that game only.
    FeedSequences restarted;
    EXPECT_EQ(restarted.Load(dir.file("Velmor.sequences")), "");
    // Its expiry is still ahead, so sequence 4 against the stored 5 is the one thing that can make
    // it stale.
    XmlElement older = Feed("<game>Demo Game</game>" + kFresh + "<sequence>4</sequence>");
    EXPECT_TRUE(FeedFreshness::Judge(older, "Demo Game", kNow, restarted).stale);
    // Sequence 1 is below both stored numbers, 5 and 9, yet passes because Third Game has no entry
    // of its own.
    XmlElement otherGames = Feed("<game>Third Game</game>" + kFresh + "<sequence>1</sequence>");
    EXPECT_EQ(FeedFreshness::Judge(otherGames, "Third Game", kNow, restarted).refusal, "");
}

TEST(FeedFreshness, AFeedWithoutChannelFailsAsXml)
{
    FeedSequences none;
    XmlElement feed;
    feed.parse("<rss><game>Demo Game</game></rss>");
    // A missing channel is thrown, not returned as a refusal, so a caller of Judge has to handle
    // both.
    EXPECT_THROW(FeedFreshness::Judge(feed, "Demo Game", kNow, none), XmlException);
}
