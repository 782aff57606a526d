/*
 * Checks that a feed answer with validators is kept, that its validators come back for the next
 * request, and that a 304 is then answered from the kept copy. Settle stores or looks up under the
 * game and address, and ValidatorsFor shows from outside whether a copy is held: empty validators
 * mean a plain request.
 */
#include "service/core/KeptFeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kUrl[] = "http://h/game/rss/";

// The bytes differ from the text, so a test can tell which of the two a kept copy gives back.
HttpTextAnswer Answer(const std::string& text, const std::string& etag, const std::string& lastModified = "")
{
    HttpTextAnswer answer;
    answer.text = text;
    // The server sent it in another character set.
    answer.bytes = "raw " + text;
    answer.validators.etag = etag;
    answer.validators.lastModified = lastModified;
    return answer;
}

// Text and bytes stay empty here, so whatever Settle returns for this answer must come from the
// kept copy.
HttpTextAnswer NotModified(const HttpValidators& sent)
{
    HttpTextAnswer answer;
    answer.notModified = true;
    answer.validators = sent;
    return answer;
}

}  // namespace

TEST(KeptFeeds, A304ReusesTheKeptTextAndAnyOtherAnswerReplacesIt)
{
    KeptFeeds feeds;
    EXPECT_TRUE(feeds.ValidatorsFor("Game", kUrl).empty());
    EXPECT_EQ(feeds.Settle("Game", kUrl, Answer("<rss>1</rss>", "\"v1\"", "Mon, 14 Dec 2026 10:00:00 GMT")).text,
              "<rss>1</rss>");
    const HttpValidators sent = feeds.ValidatorsFor("Game", kUrl);
    EXPECT_EQ(sent.etag, "\"v1\"");
    EXPECT_EQ(sent.lastModified, "Mon, 14 Dec 2026 10:00:00 GMT");
    // Kept per game, and for the one feed address.
    EXPECT_TRUE(feeds.ValidatorsFor("Other", kUrl).empty());
    EXPECT_TRUE(feeds.ValidatorsFor("Game", "http://elsewhere/rss/").empty());

    EXPECT_EQ(feeds.Settle("Game", kUrl, NotModified(sent)).text, "<rss>1</rss>");
    EXPECT_EQ(feeds.Settle("Game", kUrl, NotModified(sent)).bytes, "raw <rss>1</rss>");

    EXPECT_EQ(feeds.Settle("Game", kUrl, Answer("<rss>2</rss>", "\"v2\"")).text, "<rss>2</rss>");
    EXPECT_EQ(feeds.ValidatorsFor("Game", kUrl).etag, "\"v2\"");
    // The second answer carried no date, so the first one's must not linger beside the new etag.
    EXPECT_EQ(feeds.ValidatorsFor("Game", kUrl).lastModified, "");
    EXPECT_EQ(feeds.Settle("Game", kUrl, NotModified(feeds.ValidatorsFor("Game", kUrl))).text, "<rss>2</rss>");

    // A server that stops sending validators gets plain requests again.
    EXPECT_EQ(feeds.Settle("Game", kUrl, Answer("<rss>3</rss>", "")).text, "<rss>3</rss>");
    EXPECT_TRUE(feeds.ValidatorsFor("Game", kUrl).empty());
}

TEST(KeptFeeds, A304WithoutAKeptCopyFails)
{
    KeptFeeds feeds;
    EXPECT_THROW(feeds.Settle("Game", kUrl, NotModified(HttpValidators())), HttpError);
    feeds.Settle("Game", kUrl, Answer("<rss/>", "\"v1\""));
    EXPECT_THROW(feeds.Settle("Game", "http://elsewhere/rss/", NotModified(HttpValidators())), HttpError);
}

TEST(KeptFeeds, TheKeptTextsStayWithinTheirBound)
{
    KeptFeeds feeds;
    // Each copy holds its text and its bytes.
    const std::string half(KeptFeeds::kMaxBytes / 4 - 4, 'x');
    // The text takes a quarter of the bound less 4, and the bytes add the 4 characters of "raw ".
    // One copy is thus half the bound less 4, and two together stay 8 below it.
    feeds.Settle("A", kUrl, Answer(half, "\"a\""));
    feeds.Settle("B", kUrl, Answer(half, "\"b\""));
    EXPECT_FALSE(feeds.ValidatorsFor("A", kUrl).empty());
    EXPECT_FALSE(feeds.ValidatorsFor("B", kUrl).empty());
    // A third pushes one of the others out.
    feeds.Settle("C", kUrl, Answer(half, "\"c\""));
    EXPECT_FALSE(feeds.ValidatorsFor("C", kUrl).empty());
    // Exactly one of the two is gone; which one is left open.
    EXPECT_NE(feeds.ValidatorsFor("A", kUrl).empty(), feeds.ValidatorsFor("B", kUrl).empty());
    // One larger than the bound is used, not kept.
    const std::string huge(KeptFeeds::kMaxBytes + 1, 'y');
    EXPECT_EQ(feeds.Settle("C", kUrl, Answer(huge, "\"h\"")).text.size(), huge.size());
    // The smaller copy kept for C before is gone too.
    EXPECT_TRUE(feeds.ValidatorsFor("C", kUrl).empty());
}
