/*
 * Checks that two download limits are read from the children of a velmor element and written back
 * into one. Each table row is spliced as markup into a small document by a shared helper, so both
 * tests work on the same shape of tree. No row expects a failure: text that is no usable number
 * gives that limit's default, and a number past the bound gives the bound. The writing test reads
 * its own result back, which ties the two directions together.
 */
#include "game/DownloadLimits.h"

#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Returns a copy, because getChild points into a document that ends with this call. The inner text
// is pasted in unescaped, so it must be well-formed markup itself.
XmlElement Velmor(const std::string& inner)
{
    XmlElement document;
    document.parse("<velmor><velmorurl>http://x/</velmorurl>" + inner + "</velmor>");
    return *document.getChild("velmor");
}

}  // namespace

TEST(DownloadLimits, ReadsBothValuesEachBoundedOrItsDefault)
{
    // Each limit falls back by itself: where only download_limit is given, the other still reads
    // 1024. "12k" counts as no number instead of 12, and -1 becomes the default 1024, not the 0
    // that lifts the limit.
    struct Case {
        const char* what;
        const char* inner;  // children of velmor besides velmorurl
        long long always;
        long long playing;
    } const cases[] = {
        {"none: the defaults", "", 0, 1024},
        {"both", "<download_limit>300</download_limit><download_limit_playing>50</download_limit_playing>", 300, 50},
        {"0 lifts the limit while playing", "<download_limit_playing>0</download_limit_playing>", 0, 0},
        {"as attributes", "<download_limit v=\"1\"/>", 0, 1024},
        {"negative", "<download_limit>-5</download_limit><download_limit_playing>-1</download_limit_playing>", 0,
         1024},
        {"not a number", "<download_limit>fast</download_limit><download_limit_playing>12k</download_limit_playing>",
         0, 1024},
        {"empty", "<download_limit></download_limit><download_limit_playing> </download_limit_playing>", 0, 1024},
        {"at the bound", "<download_limit>1048576</download_limit>", 1048576, 1024},
        {"above the bound", "<download_limit>1048577</download_limit>", 1048576, 1024},
        {"beyond 64 bits",
         "<download_limit>99999999999999999999999</download_limit>"
         "<download_limit_playing>99999999999999999999999</download_limit_playing>",
         1048576, 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DownloadLimits limits = DownloadLimits::From(Velmor(c.inner));
        EXPECT_EQ(limits.alwaysKiB, c.always);
        EXPECT_EQ(limits.playingKiB, c.playing);
    }
}

TEST(DownloadLimits, WritesIntoTheElementsThereOrNewOnes)
{
    // Where the elements exist, in either order, they keep their places: 1 becomes 8 and 2 becomes
    // 64 on both sides of games. Where they are missing, they are appended after games.
    struct Case {
        const char* what;
        const char* inner;
        const char* written;
    } const cases[] = {
        {"new", "<games/>",
         "<velmor><velmorurl>http://x/</velmorurl><games/><download_limit>64</download_limit>"
         "<download_limit_playing>8</download_limit_playing></velmor>"},
        {"in place", "<download_limit_playing>1</download_limit_playing><games/><download_limit>2</download_limit>",
         "<velmor><velmorurl>http://x/</velmorurl><download_limit_playing>8</download_limit_playing><games/>"
         "<download_limit>64</download_limit></velmor>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlElement velmor = Velmor(c.inner);
        DownloadLimits limits;
        limits.alwaysKiB = 64;
        limits.playingKiB = 8;
        limits.WriteInto(velmor);
        std::ostringstream text;
        XmlElement::write(text, velmor, 0);
        // The layout is the writer's; none of these values holds a blank.
        std::string flat;
        for (char ch : text.str())
            if (ch != '\n' && ch != '\r' && ch != ' ')
                flat += ch;
        EXPECT_EQ(flat, c.written);
        const DownloadLimits back = DownloadLimits::From(velmor);
        EXPECT_EQ(back.alwaysKiB, 64);
        EXPECT_EQ(back.playingKiB, 8);
    }
}
