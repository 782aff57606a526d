/*
 * Builds small RSS feeds as text, parses them with the real XML parser and checks which patch
 * SelectPatches picks for an installed version. An item's title carries the versions, its link the
 * place, and the two are joined into the download URL. Besides the URL, a selection holds the size
 * and digest a signed feed names and a list of the items passed over with their reasons. The tests
 * cover the ranking of candidates first, then the rules that take an item out of the running.
 */
#include "service/core/PatchSelection.h"
#include "service/core/VersionRules.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Inserts both texts as they are, without XML escaping, so callers must pass text that is already
// valid inside an element.
std::string Item(const std::string& title, const std::string& link)
{
    return "<item><title>" + title + "</title><link>" + link + "</link></item>";
}

// The channel has a title of its own next to the items, which must not be taken for a patch.
std::string Feed(const std::string& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Patches</title>" + items +
           "</channel></rss>";
}

// Unless a test says otherwise, version 0.9 is installed and the feed is unsigned and was read
// over http. Exceptions from parsing or selecting pass through to the caller.
PatchSelection Select(const std::string& text, const char* installed = "0.9", bool feedOverHttps = false,
                      bool signedFeed = false)
{
    XmlElement feed;
    feed.parse(text);
    // The installed version goes in normalized, as the selection compares padded forms; a raw
    // "0.9" would rank above "0.10" as text.
    return SelectPatches(feed, normalizeVersion(installed), feedOverHttps, signedFeed);
}

// For tests that look at the chosen URL alone; passed over items and their reasons are dropped
// here.
std::vector<std::string> Urls(const std::string& text)
{
    return Select(text).urls;
}

using Urls_ = std::vector<std::string>;

}

TEST(SelectPatches, StepAndFullCandidates)
{
    struct Case {
        const char* what;
        std::string feed;
        // Empty when nothing fits, which is an ordinary result and no error.
        Urls_ expected;
    } cases[] = {
        {"a step patch wins over a full patch to a higher version",
         Feed(Item("p_0.10_0.9_client.pkg", "http://h/a/x.bin") + Item("p_0.11_client.pkg", "http://h/b/y.bin")),
         {"http://h/a/p_0.10_0.9_client.pkg"}},
        {"the higher step target wins",
         Feed(Item("p_0.10_0.9_client.pkg", "http://h/a/") + Item("p_0.11_0.9_client.pkg", "http://h/b/")),
         {"http://h/b/p_0.11_0.9_client.pkg"}},
        {"the same target twice: the first link",
         Feed(Item("p_0.10_0.9_client.pkg", "http://h/first/") + Item("p_0.10_0.9_client.pkg", "http://h/second/")),
         {"http://h/first/p_0.10_0.9_client.pkg"}},
        {"another base and no full patch", Feed(Item("p_0.11_0.8_client.pkg", "http://h/")), {}},
        {"a full patch to the installed version", Feed(Item("p_0.9_client.pkg", "http://h/")), {}},
        {"a step from the installed version back to an older one, or to itself",
         Feed(Item("p_0.5_0.9_client.pkg", "http://h/") + Item("p_0.9_0.9_client.pkg", "http://h/")), {}},
        {"a step back does not hide a full patch forward",
         Feed(Item("p_0.5_0.9_client.pkg", "http://h/") + Item("p_0.10_client.pkg", "http://h/")),
         {"http://h/p_0.10_client.pkg"}},
        {"a full patch to an older version", Feed(Item("p_0.8_client.pkg", "http://h/")), {}},
        {"the highest full patch",
         Feed(Item("p_0.10_client.pkg", "http://h/") + Item("p_0.12_client.pkg", "http://h/") +
              Item("p_0.11_client.pkg", "http://h/")),
         {"http://h/p_0.12_client.pkg"}},
        {"no _client, and a name that is item only in another case",
         Feed(Item("p_0.10_0.9.pkg", "http://h/") + "<Item><title>p_0.10_0.9_client.pkg</title><link>http://h/</link></Item>"),
         {}},
        {"an item without title is skipped",
         Feed("<item><link>http://h/</link></item>" + Item("p_0.10_0.9_client.pkg", "http://h/")),
         {"http://h/p_0.10_0.9_client.pkg"}},
        {"a qualifying item without link raises the bar all the same",
         Feed("<item><title>p_0.11_0.9_client.pkg</title></item>" + Item("p_0.10_0.9_client.pkg", "http://h/")),
         {}},
        {"an item without link keeps the earlier URL",
         Feed(Item("p_0.10_0.9_client.pkg", "http://h/") + "<item><title>p_0.11_0.9_client.pkg</title></item>"),
         {"http://h/p_0.10_0.9_client.pkg"}},
        {"fields written as attributes", Feed("<item title=\"p_0.10_0.9_client.pkg\" link=\"http://h/x/y\"/>"),
         {"http://h/x/p_0.10_0.9_client.pkg"}},
        {"an empty channel", Feed(""), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Urls(c.feed), c.expected) << c.what;
}

TEST(SelectPatches, ComparesNormalizedVersions)
{
    // 0.10 is above 0.9 only in the padded form.
    EXPECT_EQ(Select(Feed(Item("p_0.10_client.pkg", "h/"))).urls, Urls_{"h/p_0.10_client.pkg"});
    // The base in the title is compared in the same normalized form as the installed version, so a
    // 0.10 installation finds its step.
    EXPECT_EQ(Select(Feed(Item("p_1.0_0.10_client.pkg", "h/")), "0.10").urls, Urls_{"h/p_1.0_0.10_client.pkg"});
    // 0.1 and 0.10 are different versions, though equal as decimal fractions: the step from 0.1
    // must not be offered to 0.10.
    EXPECT_TRUE(Select(Feed(Item("p_1.0_0.1_client.pkg", "h/")), "0.10").urls.empty());
}

// A feed without the expected frame is an error, unlike a channel without items, which just
// selects nothing. The first text has a channel but no rss root, the second an rss root but no
// channel.
TEST(SelectPatches, MissingRssOrChannelThrows)
{
    EXPECT_THROW(Select("<feed><channel/></feed>"), XmlException);
    EXPECT_THROW(Select("<rss><items/></rss>"), XmlException);
}

TEST(PatchDownloadUrl, TitleReplacesTheLinksLastSegment)
{
    EXPECT_EQ(PatchDownloadUrl("a/b/old.bin", "p_0.10_0.9_client.pkg"), "a/b/p_0.10_0.9_client.pkg");
    EXPECT_EQ(PatchDownloadUrl("http://h/", "t"), "http://h/t");
    // Without a slash there is no folder to keep, so the link stands as it is and the title is not
    // used.
    EXPECT_EQ(PatchDownloadUrl("old.bin", "t"), "old.bin");
    // The name is what follows the last slash, or the whole text when there is none.
    EXPECT_EQ(PatchFileName("http://h/a/p.pkg"), "p.pkg");
    EXPECT_EQ(PatchFileName("p.pkg"), "p.pkg");
}

// The two refused items aim at 0.12 and 0.11 and come first in the feed. If they raised the bar
// before being refused, the 0.10 step after them would lose and nothing would be selected.
TEST(SelectPatches, UnsafeFileNamesArePassedOverWithoutRaisingTheBar)
{
    const PatchSelection selection =
        Select(Feed(Item("..\\..\\evil_0.12_0.9_client.pkg", "http://h/x/") +
                    Item("nul_0.11_0.9_client/../x", "http://h/x/") + Item("p_0.10_0.9_client.pkg", "http://h/x/")));
    EXPECT_EQ(selection.urls, Urls_{"http://h/x/p_0.10_0.9_client.pkg"});
    // Must stop the test on a wrong count, as the next lines index into the list. Items appear
    // there in feed order.
    ASSERT_EQ(selection.passedOver.size(), 2u);
    EXPECT_EQ(selection.passedOver[0].fileName, "..\\..\\evil_0.12_0.9_client.pkg");
    EXPECT_EQ(selection.passedOver[1].title, "nul_0.11_0.9_client/../x");
}

TEST(SelectPatches, LinkWithoutSlashIsTheFileName)
{
    // The title still decides the versions, but the file is named by the link: patch.pkg, not
    // p_0.10_0.9_client.pkg.
    EXPECT_EQ(Urls(Feed(Item("p_0.10_0.9_client.pkg", "patch.pkg"))), Urls_{"patch.pkg"});
    // The title is harmless and the link is not, so the name to be judged is the one the finished
    // URL ends in. NUL is a device name on Windows, with or without an extension.
    const PatchSelection selection = Select(Feed(Item("p_0.10_0.9_client.pkg", "NUL.pkg")));
    EXPECT_TRUE(selection.urls.empty());
    ASSERT_EQ(selection.passedOver.size(), 1u);
    EXPECT_EQ(selection.passedOver[0].fileName, "NUL.pkg");
}

TEST(SelectPatches, LinkWithControlCharactersIsPassedOver)
{
    // The title alone would qualify, so the line break inside the link is what rules the item out.
    const PatchSelection selection = Select(Feed(Item("p_0.10_0.9_client.pkg", "http://h/\r\nx/")));
    EXPECT_TRUE(selection.urls.empty());
    EXPECT_EQ(selection.passedOver.size(), 1u);
}

TEST(SelectPatches, OverlongFileNamesArePassedOver)
{
    // 20 characters, so a length of 200 puts 180 times 'p' in front. The versions stay at the end
    // and the title qualifies at every length; the limit counts the whole name with its extension.
    const std::string suffix = "_0.10_0.9_client.pkg";
    struct Case {
        std::size_t length;
        bool taken;
    } cases[] = {{200, true}, {201, false}, {100000, false}};
    for (const Case& c : cases) {
        const std::string title = std::string(c.length - suffix.size(), 'p') + suffix;
        const PatchSelection selection = Select(Feed(Item(title, "http://h/x/")));
        EXPECT_EQ(selection.urls.size(), c.taken ? 1u : 0u) << c.length;
        // A name that is too long is reported as passed over, so the user of the selection can
        // tell it from a feed without a fitting item.
        ASSERT_EQ(selection.passedOver.size(), c.taken ? 0u : 1u) << c.length;
        if (!c.taken) {
            EXPECT_EQ(selection.passedOver[0].reason, "file name longer than 200 characters");
        }
    }
}

TEST(SelectPatches, AFeedReadOverHttpsYieldsOnlyHttpsLinks)
{
    const std::string step = "p_0.10_0.9_client.pkg";
    const std::string higher = "p_0.11_0.9_client.pkg";
    struct Case {
        const char* what;
        bool feedOverHttps;
        std::string feed;
        Urls_ expected;
        std::vector<std::string> passedOver;  // titles
    } cases[] = {
        {"an http link is passed over for the next best https one", true,
         Feed(Item(higher, "http://h/x/") + Item(step, "https://h/y/")), {"https://h/y/" + step}, {higher}},
        {"an https link is taken", true, Feed(Item(step, "https://h/x/")), {"https://h/x/" + step}, {}},
        {"the scheme in capitals is https all the same", true, Feed(Item(step, "HTTPS://h/x/")),
         {"HTTPS://h/x/" + step}, {}},
        {"a feed read over http takes an http link", false, Feed(Item(step, "http://h/x/")), {"http://h/x/" + step},
         {}},
        {"a link with https only further on", true, Feed(Item(step, "http://https://h/x/")), {}, {step}},
        {"a link that only begins like https", true, Feed(Item(step, "httpsx://h/x/")), {}, {step}},
        {"a link without scheme", true, Feed(Item(step, "patch.pkg")), {}, {step}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PatchSelection selection = Select(c.feed, "0.9", c.feedOverHttps);
        EXPECT_EQ(selection.urls, c.expected);
        std::vector<std::string> titles;
        for (const PassedOverPatch& patch : selection.passedOver) {
            titles.push_back(patch.title);
            // Every refusal in this table must be due to the scheme; an item dropped for another
            // reason would fail here even with the right title.
            EXPECT_EQ(patch.reason, "link not over https in a feed read over https");
        }
        EXPECT_EQ(titles, c.passedOver);
    }
}

// A complete step is taken before the full patch to the higher version 0.11, and each defect in
// the step's size or digest turns the choice to the full patch. That makes the size and digest in
// the result tell which item they came from: 3000 for the step, 7 for the full patch.
TEST(SelectPatches, ASignedFeedsItemNamesItsPatchsSizeAndDigest)
{
    const std::string digest(64, 'a');
    const std::string step = "p_0.10_0.9_client.pkg";
    const std::string full = "p_0.11_client.pkg";
    // A step without what the signed feed must name falls back to a full
    // patch that names it.
    const auto feed = [&](const std::string& stepExtra) {
        // The step comes first in the feed and gets its size and digest from the row; the full
        // patch is complete in every row.
        return Feed("<item><title>" + step + "</title><link>http://h/x/</link>" + stepExtra + "</item>" +
                    "<item><title>" + full + "</title><link>http://h/y/</link><size>7</size><sha256>" + digest +
                    "</sha256></item>");
    };
    // The size must be plain digits that fit a signed 64-bit number: 9223372036854775808 is 2 to
    // the 63rd, one more than fits, and is refused rather than wrapped. The digest is refused at
    // 63 digits, and at 64 characters when one of them is a g.
    struct Case {
        const char* what;
        std::string stepExtra;
        const char* reason;  // empty: the step is taken
        long long size;
        std::string sha256;
    } cases[] = {
        {"both", "<size>3000</size><sha256>" + std::string(64, 'F') + "</sha256>", "", 3000, std::string(64, 'f')},
        {"no size", "<sha256>" + digest + "</sha256>", "no <size> in a signed feed", 7, digest},
        {"no digest", "<size>3000</size>", "no <sha256> in a signed feed", 7, digest},
        {"size with a sign", "<size>-3</size><sha256>" + digest + "</sha256>", "<size> is not a decimal number", 7,
         digest},
        {"size with letters after it", "<size>3000k</size><sha256>" + digest + "</sha256>",
         "<size> is not a decimal number", 7, digest},
        {"size beyond 63 bits", "<size>9223372036854775808</size><sha256>" + digest + "</sha256>",
         "<size> is not a decimal number", 7, digest},
        {"digest one digit short", "<size>3000</size><sha256>" + std::string(63, 'a') + "</sha256>",
         "<sha256> is not 64 hex digits", 7, digest},
        {"digest not hex", "<size>3000</size><sha256>" + std::string(63, 'a') + "g</sha256>",
         "<sha256> is not 64 hex digits", 7, digest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Signed but read over http: the http links are accepted, as the rule on https depends on
        // how the feed was read and not on its signature.
        const PatchSelection selection = Select(feed(c.stepExtra), "0.9", false, true);
        const bool taken = std::string(c.reason).empty();
        EXPECT_EQ(selection.urls, Urls_{taken ? "http://h/x/" + step : "http://h/y/" + full});
        EXPECT_EQ(selection.expected.size, c.size);
        // The digest comes back in lower case: the 64 times 'F' in the first row are expected as
        // 'f'. Code that compares it with a computed digest can thus rely on one spelling.
        EXPECT_EQ(selection.expected.sha256, c.sha256);
        ASSERT_EQ(selection.passedOver.size(), taken ? 0u : 1u);
        if (!taken) {
            // The item left out is named by its title, with the one defect of its row as the
            // reason.
            EXPECT_EQ(selection.passedOver[0].title, step);
            EXPECT_EQ(selection.passedOver[0].reason, c.reason);
        }
    }
    // A feed that is not signed needs neither.
    const PatchSelection plain = Select(Feed(Item(step, "http://h/x/")));
    EXPECT_EQ(plain.urls, Urls_{"http://h/x/" + step});
    // -1 stands for a size the feed did not name, so it can't be confused with a real size.
    EXPECT_EQ(plain.expected.size, -1);
}
