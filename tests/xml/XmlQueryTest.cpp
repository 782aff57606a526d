/*
 * Checks searching a tree with a pattern, given either as text to query or as a hand-built tree to
 * find. A pattern's children must all be matched level by level; the result is the deepest matched
 * leaf, the first one on a tie, and the cursors along the path are left pointing to it. Text that
 * is a plain name instead gets or creates a child. The tests also cover patterns that match
 * nothing, whose exception carries its own copy of the pattern.
 */
#include "xml/XmlElement.h"
#include "xml/XmlQueryException.h"
#include "tests/xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A parsed document and its root element (games, in most tests).
struct Games : ::testing::Test {
    XmlElement document;
    // Points into document, so it is valid only until the next parse replaces the children.
    XmlElement* games = nullptr;

    void load(const std::string& text)
    {
        document.parse(text);
        // Parsing leaves the cursor on the last top-level element, which is the root when the text
        // has just one.
        games = document.getNext(0);
    }
};

// The prefix tells a pattern that could not be parsed from one that parsed but matched nothing. A
// query failure's message is the pattern root's name, "=" and its value; a root made by parsing
// has no name, hence the bare "=" in the tests below.
std::string queryFailure(XmlElement& element, const std::string& text)
{
    try {
        element.query(text);
    } catch (const XmlQueryException& e) {
        EXPECT_EQ(e.code, 0);
        return "query:" + e.message;
    } catch (const XmlException& e) {
        return "parse:" + e.message;
    }
    return "no failure";
}

TEST(XmlQueryTest, PlainNameGetsOrCreatesChild)
{
    XmlElement velmor;
    velmor.parse("<velmorurl>u</velmorurl>");
    XmlElement* made = velmor.query("games");
    EXPECT_EQ(velmor.childCount(), 2u);
    EXPECT_EQ(made->name, "games");
    EXPECT_EQ(made->value, "");
    EXPECT_FALSE(made->isAttribute);
    EXPECT_EQ(made->parentLink(), &velmor);
    // Moves the cursor off the new child, so that the checks below prove query puts it back on the
    // child it returns.
    velmor.getFirst();
    EXPECT_EQ(velmor.query("games"), made);
    EXPECT_EQ(velmor.getNext(0), made);
    EXPECT_EQ(velmor.childCount(), 2u);
    EXPECT_EQ(velmor.query("velmorurl"), velmor.childAt(0));
    EXPECT_EQ(velmor.getNext(0), velmor.childAt(0));
}

TEST(XmlQueryTest, EmptyTextGetsOrCreatesUnnamedChild)
{
    XmlElement element;
    XmlElement* made = element.query("");
    EXPECT_EQ(made->name, "");
    EXPECT_EQ(element.query(""), made);
    EXPECT_EQ(element.childCount(), 1u);
}

// The result is the attribute, not the game entry, so callers step up with getParent(1) to reach
// the entry. The search also leaves the cursor of games on that entry.
TEST_F(Games, PatternFindsAttributeOfMatchingEntry)
{
    load("<games><game name='B'><exe>b</exe></game><game name='A'><exe>a</exe></game></games>");
    games->getFirst(0);
    XmlElement* found = games->query("<game name='A'/>");
    EXPECT_EQ(found->name, "name");
    EXPECT_EQ(found->value, "A");
    XmlElement* game = found->getParent(1);
    EXPECT_EQ(game, games->childAt(1));
    EXPECT_EQ(game->getChild("exe")->value, "a");
    EXPECT_EQ(games->getNext(0), game);

    // The second pattern uses double quotes and leaves its tag open; both parse to the same tree,
    // so the same attribute is found and the entry's own cursor ends on it.
    game->getFirst(0);
    games->query("<game name=\"A\">");
    EXPECT_EQ(game->getNext(0), found);
}

// The attribute flag is not compared, only names and values.
TEST_F(Games, PatternMatchesChildElementLikeAttribute)
{
    load("<games><game><name>B</name></game><game><name>A</name></game></games>");
    XmlElement* found = games->query("<game name='A'/>");
    EXPECT_EQ(found, games->childAt(1)->childAt(0));
    EXPECT_FALSE(found->isAttribute);
}

// The pattern's game has no text and does not accept any value, so an entry containing text
// differs from it even though the attribute fits.
TEST_F(Games, EntryWithTextDoesNotMatch)
{
    load("<games><game name='A'>text</game></games>");
    EXPECT_EQ(queryFailure(*games, "<game name='A'/>"), "query:=");
}

// Both attributes lie at depth 2; a later leaf must be strictly deeper to replace the first.
TEST_F(Games, FirstLeafAtGreatestDepthWins)
{
    load("<games><game name='A' exe='x'/></games>");
    XmlElement* found = games->query("<game name='A' exe='x'/>");
    EXPECT_EQ(found->name, "name");
    EXPECT_EQ(games->childAt(0)->getNext(0), found);
}

TEST_F(Games, MultiLevelPatternSearchedFromTheDocument)
{
    load("<games><game name='B'/><game name='A'/></games>");
    XmlElement* found = document.query("<games><game name='A'/></games>");
    EXPECT_EQ(found, games->childAt(1)->childAt(0));
    EXPECT_EQ(document.getNext(0), games);
    EXPECT_EQ(games->getNext(0), games->childAt(1));
}

// In the first query a matches at depth 2 and c at depth 3, so c wins. In the second, b is a leaf
// of the pattern although the document's b has a child: children the pattern does not mention are
// ignored.
TEST_F(Games, DeeperLeafBeatsEarlierShallowOne)
{
    load("<r><a>1</a><b><c>2</c></b></r>");
    XmlElement* r = document.getChild("r");
    XmlElement* found = document.query("<r><a>1</a><b><c>2</c></b></r>");
    EXPECT_EQ(found, r->childAt(1)->childAt(0));
    // A leaf at the same depth does not take over from the first one.
    found = document.query("<r><a>1</a><b/></r>");
    EXPECT_EQ(found, r->childAt(0));
}

// The first e fits by name, but its k holds x, so the search moves on to the next e and leaves the
// cursor there.
TEST_F(Games, BacktracksOverFailingCandidates)
{
    load("<g><e><k>x</k></e><e><k>y</k></e></g>");
    XmlElement* g = document.getChild("g");
    XmlElement* found = g->query("<e><k>y</k></e>");
    EXPECT_EQ(found, g->childAt(1)->childAt(0));
    EXPECT_EQ(g->getNext(0), g->childAt(1));
}

TEST_F(Games, PartialMatchOfAFailedCandidateRaisesTheBar)
{
    // In the first e the leaf n matches at depth 2 before k fails; the second
    // e then matches completely, but its leaves are not deeper than 2.
    load("<g><e n='1'><k>x</k></e><e n='1'><k>y</k></e></g>");
    XmlElement* g = document.getChild("g");
    EXPECT_EQ(queryFailure(*g, "<e n='1'><k>y</k></e>"), "query:=");
}

// A leaf found for a does not save the search: b is also required at this level and has no
// counterpart.
TEST_F(Games, LaterPatternChildWithoutMatchFailsTheLevel)
{
    load("<r><a>1</a><a>1</a></r>");
    XmlElement* r = document.getChild("r");
    EXPECT_EQ(queryFailure(*r, "<a>1</a><b/>"), "query:=");
}

TEST_F(Games, FailuresAndTheirMessages)
{
    load("<games><game name='B'/></games>");
    EXPECT_EQ(queryFailure(*games, "<game name='A'/>"), "query:=");
    // An unfinished tag parses without error to an empty tree, so this fails in the search and not
    // in the parser.
    EXPECT_EQ(queryFailure(*games, "<x"), "query:=");
    EXPECT_EQ(queryFailure(*games, "<>"), "parse:Invalid XML document");
    EXPECT_EQ(queryFailure(*games, "<a b>"), "parse:Invalid XML document, no '=' found.");
    // Unlike a plain name, a pattern that fails creates no child.
    EXPECT_EQ(games->childCount(), 1u);
}

TEST(XmlQueryTest, FindWithHandMadePattern)
{
    XmlElement document;
    document.parse("<cfg><mode>fast</mode><size>3</size></cfg>");
    XmlElement pattern;
    // The root's name and value take no part in the matching, since the document has neither; they
    // only show up in the exception's message.
    pattern.name = "p";
    pattern.value = "v";
    XmlElement* cfg = pattern.addChild("cfg", "");
    XmlElement* mode = cfg->addChild("mode", "");
    mode->anyValue = true;
    EXPECT_EQ(document.find(pattern)->value, "fast");

    // Without anyValue the pattern's empty value must equal "fast", so the same pattern now fails.
    mode->anyValue = false;
    try {
        document.find(pattern);
        FAIL() << "no exception";
    } catch (const XmlQueryException& e) {
        EXPECT_EQ(e.message, "p=v");
        EXPECT_STREQ(e.what(), "p=v");
        EXPECT_EQ(dumpTree(*e.pattern), dumpTree(pattern));
        EXPECT_NE(e.pattern.get(), &pattern);
    }

    // A pattern without children has no leaf to find, so it throws and does not return the
    // document.
    XmlElement childless;
    EXPECT_THROW(document.find(childless), XmlQueryException);
}

TEST(XmlQueryTest, ExceptionOwnsACopyThatOutlivesThePattern)
{
    XmlElement document;
    document.parse("<a/>");
    std::unique_ptr<XmlQueryException> caught;
    {
        XmlElement pattern;
        pattern.parse("<b k='1'><c/></b>");
        try {
            document.find(pattern);
        } catch (const XmlQueryException& e) {
            // The copy outlives both the original exception and the pattern, which is destroyed at
            // the end of this block.
            caught.reset(new XmlQueryException(e));
        }
    }
    ASSERT_TRUE(caught);
    EXPECT_EQ(dumpTree(*caught->pattern), "{b{k=1@ c}}");

    XmlQueryException assigned(0, XmlElement());
    assigned = *caught;
    EXPECT_EQ(dumpTree(*assigned.pattern), "{b{k=1@ c}}");
    EXPECT_NE(assigned.pattern.get(), caught->pattern.get());
    // Assigning an exception to itself must leave it intact.
    XmlQueryException& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.message, "=");
}

// Pattern and searched tree are the same nodes here. Every node matches itself, and k at depth 3
// beats c at depth 2.
TEST(XmlQueryTest, FindWithOwnTreeAsPattern)
{
    XmlElement document;
    document.parse("<a><b k='1'/><c>x</c></a>");
    XmlElement* found = document.find(document);
    EXPECT_EQ(found, document.getChild("a")->getChild("b")->getChild("k"));
}

// The reverse of PatternMatchesChildElementLikeAttribute: an element in the pattern finds an
// attribute in the document.
TEST(XmlQueryTest, AttributeAndElementInPatternAreAlike)
{
    XmlElement document;
    document.parse("<game name='A'/>");
    EXPECT_EQ(document.query("<game><name>A</name></game>"), document.childAt(0)->childAt(0));
}

} // namespace
