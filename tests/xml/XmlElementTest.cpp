#include "xml/XmlElement.h"
#include "xml/XmlException.h"
#include "tests/xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An element with the children a, b, c (no attributes).
struct ThreeChildren : ::testing::Test {
    XmlElement list;
    // These point into the list, which owns the children; they hold until a child is removed or
    // replaced.
    XmlElement* a = nullptr;
    XmlElement* b = nullptr;
    XmlElement* c = nullptr;

    void SetUp() override
    {
        a = list.addChild("a", "1");
        b = list.addChild("b", "2");
        c = list.addChild("c", "3");
    }
};

TEST(XmlElementTest, DefaultAndParentConstructorsSetTheFields)
{
    XmlElement document;
    EXPECT_EQ(document.name, "");
    EXPECT_EQ(document.value, "");
    EXPECT_EQ(document.closeMark, '/');
    EXPECT_TRUE(document.anyValue);
    EXPECT_FALSE(document.isAttribute);
    EXPECT_EQ(document.parentLink(), nullptr);
    EXPECT_EQ(document.childCount(), 0u);
    EXPECT_TRUE(document.atEnd());

    // The new element knows its parent, but the parent does not know it. It is declared after the
    // document and so goes first.
    XmlElement made(&document, " n ", " v ", false);
    EXPECT_EQ(made.parentLink(), &document);
    EXPECT_EQ(made.name, " n ");  // only addChild trims
    EXPECT_EQ(made.value, " v ");
    EXPECT_FALSE(made.anyValue);
    EXPECT_EQ(made.closeMark, '/');
    EXPECT_FALSE(made.isAttribute);
    EXPECT_TRUE(made.atEnd());
    EXPECT_EQ(document.childCount(), 0u);  // the constructor does not append
}

TEST(XmlElementTest, TrimDropsBytesUpTo32Only)
{
    // Lengths are given where a text holds zero bytes, which would end a plain literal. The third
    // text is nine written bytes plus the literal's own closing zero, ten in all, and loses bytes
    // at both ends. Bytes 0x80 and 0xff must count as 128 and 255: taken as negative numbers they
    // would fall below 32 and be trimmed. 0x21 is 33, the lowest byte that stays.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"  \t\r\n", ""},
        {std::string("\0\x01\x1f a b \x7f", 10), "a b \x7f"},
        {"\x80x\xff", "\x80x\xff"},
        {std::string(" \0", 2) + "x" + std::string("\0", 1), "x"},
        {"\x21", "\x21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlElement::trim(c.in), c.out) << "input of length " << c.in.size();
}

TEST(XmlElementTest, AddChildTrimsAndLinks)
{
    XmlElement parent;
    XmlElement* child = parent.addChild("  a ", "\tb\r\n");
    EXPECT_EQ(child->name, "a");
    EXPECT_EQ(child->value, "b");
    EXPECT_FALSE(child->isAttribute);
    EXPECT_FALSE(child->anyValue);
    EXPECT_EQ(child->closeMark, '/');
    EXPECT_EQ(child->parentLink(), &parent);
    EXPECT_FALSE(parent.atEnd());
    // A count of 0 returns the child under the cursor without moving it, which is how these tests
    // look at the cursor.
    EXPECT_EQ(parent.getNext(0), child);  // cursor on the new child
}

TEST(XmlElementTest, CursorOnEmptyElement)
{
    XmlElement empty;
    EXPECT_EQ(empty.getFirst(), &empty);
    EXPECT_TRUE(empty.atEnd());
    EXPECT_EQ(empty.getNext(), &empty);
    EXPECT_TRUE(empty.atEnd());
}

TEST(XmlElementTest, GetFirstBeyondOrBelowRangeGoesToEnd)
{
    XmlElement one;
    XmlElement* only = one.addChild("x", "");
    // Positions count from 1, so 0 is out of range just as 2 is with one child. Going to the child
    // first makes sure that it is the bad position that moves the cursor to the end.
    for (int n : {2, 0, -1, 1000000}) {
        EXPECT_EQ(one.getFirst(1), only);
        EXPECT_EQ(one.getFirst(n), &one) << n;
        EXPECT_TRUE(one.atEnd()) << n;
    }
}

TEST_F(ThreeChildren, WalkWithGetFirstAndGetNext)
{
    EXPECT_EQ(list.getFirst(), a);
    EXPECT_EQ(list.getNext(), b);
    EXPECT_EQ(list.getNext(0), b);
    EXPECT_FALSE(list.atEnd());
    EXPECT_EQ(list.getNext(), c);
    EXPECT_EQ(list.getNext(), &list);
    EXPECT_TRUE(list.atEnd());
    // The end is final: further steps stay there and do not start again at the first child.
    EXPECT_EQ(list.getNext(), &list);
    EXPECT_EQ(list.getNext(5), &list);

    EXPECT_EQ(list.getFirst(2), b);
    // Two steps from b pass c and reach the end.
    EXPECT_EQ(list.getNext(2), &list);
    EXPECT_EQ(list.getFirst(3), c);
    EXPECT_EQ(list.getFirst(2), b);
    EXPECT_EQ(list.getNext(1), c);
    EXPECT_EQ(list.getFirst(), a);
    EXPECT_EQ(list.getNext(-3), a);  // a negative count does not move
}

TEST_F(ThreeChildren, CursorSurvivesAppends)
{
    list.getFirst(2);
    list.addChild("d", "");
    // The append has moved the cursor to d, so it is put back on b before another element gets a
    // child.
    list.getFirst(2);
    XmlElement other;
    other.addChild("x", "");
    // An append always puts the cursor on the new child...
    EXPECT_EQ(list.getNext(0)->name, "b");
    EXPECT_EQ(list.getNext()->name, "c");
    // ...and a cursor at the end stays at the end after an append elsewhere.
    list.getFirst(0);
    other.addChild("y", "");
    EXPECT_TRUE(list.atEnd());
}

TEST_F(ThreeChildren, GetChildFindsFirstOfName)
{
    XmlElement* secondB = list.addChild("b", "4");
    EXPECT_EQ(list.getChild("b"), b);
    // The search leaves the cursor on the child it found, so a caller can go on from there, here
    // to c and then to the second b.
    EXPECT_EQ(list.getNext(), c);
    EXPECT_EQ(list.getNext(), secondB);
}

TEST_F(ThreeChildren, GetChildIsExactAndThrowsWithParentName)
{
    list.name = "info";
    list.addChild("x", "");
    try {
        list.getChild("X");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message, "<X> not in <info>");
        EXPECT_STREQ(e.what(), "<X> not in <info>");
    }
    // A failed search has run through all children and leaves the cursor at the end.
    EXPECT_TRUE(list.atEnd());
    // The name searched for is not trimmed, although addChild trims the names it stores.
    EXPECT_THROW(list.getChild("a "), XmlException);
    EXPECT_THROW(list.getChild(""), XmlException);
}

// The lookups that leave the element alone find what getChild finds, fail
// with its message, and leave every cursor where it stood.
TEST_F(ThreeChildren, ChildAndRequiredChildLeaveTheCursor)
{
    list.name = "info";
    XmlElement* secondB = list.addChild("b", "4");
    list.addAttributes("c=\"5\"");
    b->addChild("x", "");
    b->getFirst();
    list.getFirst(2);
    const XmlElement& reader = list;
    EXPECT_EQ(reader.child("b"), b);
    EXPECT_EQ(reader.child("c"), c);
    EXPECT_EQ(&reader.requiredChild("a"), a);
    EXPECT_EQ(reader.child("B"), nullptr);
    EXPECT_EQ(reader.child("b "), nullptr);
    EXPECT_EQ(reader.child(""), nullptr);
    EXPECT_EQ(list.getNext(0), b);
    EXPECT_EQ(list.getNext(), c);
    EXPECT_EQ(list.getNext(), secondB);
    EXPECT_EQ(b->getNext(0)->name, "x");

    std::string expected;
    try {
        XmlElement(list).getChild("X");
    } catch (const XmlException& e) {
        expected = e.message;
    }
    try {
        reader.requiredChild("X");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message, expected);
        EXPECT_EQ(e.message, "<X> not in <info>");
    }
    list.getFirst(0);
    EXPECT_THROW(reader.requiredChild("x"), XmlException);
    EXPECT_TRUE(list.atEnd());
}

TEST(XmlElementTest, GetChildFindsAttributeLikeElement)
{
    XmlElement document;
    document.parse("<game name='A'/>");
    XmlElement* game = document.getChild("game");
    XmlElement* name = game->getChild("name");
    EXPECT_EQ(name->value, "A");
    EXPECT_TRUE(name->isAttribute);
}

TEST(XmlElementTest, GetParentOnDocumentThrowsEmptyMessage)
{
    XmlElement document;
    try {
        document.getParent();
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message, "");
        EXPECT_STREQ(e.what(), "");
    }
    // No step up is needed for a count of 0, so even an element without a parent returns itself.
    EXPECT_EQ(document.getParent(0), &document);
}

TEST(XmlElementTest, GetParentPlacesCursorsOnTheWayUp)
{
    XmlElement document;
    document.parse("<?xml version='1.0'?><root a='1' b='2'><c/></root>");
    XmlElement* root = document.getChild("root");
    XmlElement* attributeA = root->getChild("a");
    // Both cursors are sent to the end first, so that only the climb can have put them where they
    // are found below.
    root->getFirst(0);
    document.getFirst(0);

    // Each step up sets the parent's cursor on the element it came from: root's on a, then the
    // document's on root.
    EXPECT_EQ(attributeA->getParent(2), &document);
    EXPECT_EQ(root->getNext(0), attributeA);
    EXPECT_EQ(document.getNext(0), root);
}

TEST(XmlElementTest, GetParentFailingHalfWayNamesStartAndKeepsCursors)
{
    XmlElement document;
    document.name = "doc";
    XmlElement* top = document.addChild("top", "");
    XmlElement* leaf = top->addChild("leaf", "");
    top->addChild("after", "");
    document.addChild("later", "");
    try {
        // A negative count never runs out, so the climb goes past the document and throws. The
        // message names the element where it began, not the one where it failed.
        leaf->getParent(-1);
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "leaf");
    }
    // The appends had left the cursors on "after" and "later"; the steps taken before the failure
    // moved them, and the exception does not undo that.
    EXPECT_EQ(top->getNext(0), leaf);
    EXPECT_EQ(document.getNext(0), top);
    // Two steps reach the document; a third has nowhere to go.
    EXPECT_THROW(leaf->getParent(3), XmlException);
}

TEST(XmlElementTest, ValueAccessors)
{
    XmlElement e;
    // The value may hold a zero byte, so its length has to come from getValueLength and not from
    // strlen.
    e.value = std::string("ab\0c", 4);
    EXPECT_EQ(e.getValueLength(), 4u);
    EXPECT_EQ(std::string(e.getValue(), 4), std::string("ab\0c", 4));
    e.value = "xyz";
    EXPECT_STREQ(e.getValue(), "xyz");
}

TEST(XmlElementTest, CopyIsDeepKeepsFlagsAndLinksWithinCopy)
{
    XmlElement document;
    document.parse("<?xml version='1.0'?><a k='1'><b>x</b><c><d/></c></a>");
    XmlElement* a = document.getChild("a");
    XmlElement copy(*a);

    EXPECT_EQ(dumpTree(copy), dumpTree(*a));
    EXPECT_EQ(copy.parentLink(), &document);  // the top keeps the source's link
    EXPECT_TRUE(copy.atEnd());
    EXPECT_FALSE(copy.anyValue);
    // Equality means the same object: a copy with equal content is still unequal to its source.
    EXPECT_TRUE(copy == copy);
    EXPECT_FALSE(copy == *a);
    EXPECT_TRUE(copy != *a);

    XmlElement* copiedK = copy.getChild("k");
    EXPECT_NE(copiedK, a->getChild("k"));
    EXPECT_TRUE(copiedK->isAttribute);
    // Inside the copy the links lead to copied elements, so climbing from a copied child does not
    // end up in the source tree.
    EXPECT_EQ(copiedK->getParent(), &copy);
    XmlElement* copiedD = copy.getChild("c")->getChild("d");
    EXPECT_EQ(copiedD->getParent(2), &copy);

    XmlElement declaration(*document.getFirst());
    // A copy takes over the close mark, here that of the XML declaration; assignment, tested next,
    // does not.
    EXPECT_EQ(declaration.closeMark, '?');

    XmlElement fresh;
    EXPECT_TRUE(XmlElement(fresh).anyValue);
}

TEST(XmlElementTest, AssignmentReplacesContentKeepsOwnFlags)
{
    XmlElement source;
    source.parse("<s a='1'><t>v</t></s>");
    XmlElement* s = source.getChild("s");

    XmlElement target;
    target.isAttribute = true;
    target.closeMark = '?';
    target.addChild("old", "");
    target.getFirst();
    XmlElement& result = (target = *s);

    EXPECT_EQ(&result, &target);
    // In the dump a node is its name, =value if it has one, @ for an attribute, then its children
    // in braces.
    EXPECT_EQ(dumpTree(target), "s@{a=1@ t=v}");  // isAttribute kept from target
    EXPECT_EQ(target.closeMark, '?');
    // Unlike isAttribute and closeMark, this flag comes from the source: it was true in the new
    // target.
    EXPECT_FALSE(target.anyValue);
    EXPECT_EQ(target.parentLink(), &source);
    EXPECT_TRUE(target.atEnd());
    EXPECT_EQ(target.getChild("t")->getParent(), &target);
    EXPECT_EQ(dumpTree(*s), "s{a=1@ t=v}");  // source untouched
}

// Source and target share their children here, so dropping the old ones before copying would lose
// the content.
TEST(XmlElementTest, AssignmentFromItself)
{
    XmlElement document;
    document.parse("<a k='1'><b>x</b></a>");
    XmlElement* a = document.getChild("a");
    *a = *a;
    EXPECT_EQ(dumpTree(document), "{a{k=1@ b=x}}");
    EXPECT_EQ(a->parentLink(), &document);
    EXPECT_EQ(a->getChild("b")->getParent(), a);
}

// The source is part of what the assignment replaces, so its content must be secured before the
// old children go.
TEST(XmlElementTest, AssignmentFromOwnChildAndGrandchild)
{
    XmlElement document;
    document.parse("<a><b k='1'><c>x</c><d><e/></d></b></a>");
    XmlElement* a = document.getChild("a");
    *a = *a->getChild("b");
    EXPECT_EQ(dumpTree(document), "{b{k=1@ c=x d{e}}}");
    for (XmlElement* child = a->getFirst(); !a->atEnd(); child = a->getNext())
        EXPECT_EQ(child->parentLink(), a);
    // The element still hangs where it was, not on itself.
    EXPECT_EQ(a->parentLink(), &document);
    // The child's parent link was the target itself. Taking it over would make a loop, and the
    // climb with -1 would never end; the exception shows that it does end at the document.
    EXPECT_EQ(a->getParent(0), a);
    EXPECT_THROW(a->getParent(-1), XmlException);

    *a = *a->getChild("d")->getChild("e");
    // The link of e led to d, which the assignment removed, so the target keeps its own link in
    // this case too.
    EXPECT_EQ(dumpTree(document), "{e}");
    EXPECT_EQ(a->getParent(), &document);
}

TEST(XmlElementTest, AssignmentFromFreeCopyOfOwnChildDoesNotLinkToItself)
{
    XmlElement document;
    document.parse("<a><b><c/></b></a>");
    XmlElement* a = document.getChild("a");
    XmlElement copyOfB(*a->getChild("b"));
    // The copy is not in the tree, yet its link names the target, so looking only for sources
    // below the target would miss this case.
    ASSERT_EQ(copyOfB.parentLink(), a);
    *a = copyOfB;
    EXPECT_EQ(a->parentLink(), &document);
    EXPECT_EQ(dumpTree(document), "{b{c}}");
}

TEST(XmlElementTest, AssignmentFromCopyWhoseParentIsGoneTakesTheLinkWithoutFollowingIt)
{
    // Declared outside the block so that it outlives the document its link leads to.
    XmlElement copyOfGames;
    {
        XmlElement document;
        document.parse("<velmor><games><game name='A'/></games></velmor>");
        copyOfGames = *document.getChild("velmor")->getChild("games");
    }
    // copyOfGames now links to a destroyed element; assigning from it must not touch that.
    XmlElement list;
    list = copyOfGames;
    EXPECT_EQ(dumpTree(list), "games{game{name=A@}}");
}

// An assigned element keeps its source's parent link, so a tree may hold a
// child whose link points elsewhere; assigning to an ancestor of it must look
// at the subtree through child links only.
void expectTopAssignableFromAnotherTree(XmlElement& document)
{
    // This tree is gone when the function returns and leaves the document with a link to it, so
    // callers must not climb from the document afterwards.
    XmlElement other;
    other.parse("<y><z/></y>");
    document = *other.getChild("y");
    EXPECT_EQ(dumpTree(document), "y{z}");
    EXPECT_EQ(document.parentLink(), &other);
}

TEST(XmlElementTest, AssignmentToAncestorOfChildLinkedToItsSibling)
{
    XmlElement document;
    document.parse("<c><cc k='1'/></c><b/>");
    XmlElement* c = document.getChild("c");
    XmlElement* b = document.getChild("b");
    *b = *c->getChild("cc");
    // b still hangs under the document but now links to its sibling c, so its parent link no
    // longer tells who holds it.
    ASSERT_EQ(b->parentLink(), c);
    expectTopAssignableFromAnotherTree(document);
}

TEST(XmlElementTest, AssignmentToAncestorOfChildLinkedIntoADestroyedTree)
{
    XmlElement document;
    document.parse("<b/><a/>");
    {
        // The block destroys this tree, which leaves the child a with a link to an element that no
        // longer exists.
        XmlElement gone;
        gone.parse("<x><y>1</y></x>");
        *document.getChild("a") = *gone.getChild("x")->getChild("y");
    }
    expectTopAssignableFromAnotherTree(document);
}

TEST(XmlElementTest, ClearChildrenEmptiesAndResetsCursor)
{
    XmlElement document;
    document.parse("<a><b/></a><c/>");
    // With the cursor on a child, clearing must also move it, or it would point to a destroyed
    // element.
    document.getFirst();
    document.clearChildren();
    EXPECT_EQ(document.childCount(), 0u);
    EXPECT_TRUE(document.atEnd());
    EXPECT_EQ(document.getFirst(), &document);
}

// What stays, where the cursor lands, and that the list still appends at
// its end: a stale last link would hang the next child on the removed one.
TEST(XmlElementTest, RemoveChildTakesOutTheFirstOfThatName)
{
    // The cursor lands on the follower of the removed child: taking b out of a, b, c leaves it on
    // c, and taking out c leaves it at the end. A search without a match ends there too.
    const struct {
        const char* what;
        const char* tree;
        const char* name;
        bool removed;
        const char* after;   // the tree once "z" was appended
        const char* cursor;  // name under the cursor, "" at the end
    } cases[] = {
        {"first", "<e><a/><b/><c/></e>", "a", true, "e{b c z}", "b"},
        {"middle", "<e><a/><b/><c/></e>", "b", true, "e{a c z}", "c"},
        {"last", "<e><a/><b/><c/></e>", "c", true, "e{a b z}", ""},
        {"only", "<e><a/></e>", "a", true, "e{z}", ""},
        {"the first of two", "<e><a>1</a><b/><a>2</a></e>", "a", true, "e{b a=2 z}", "b"},
        {"an attribute", "<e a='1'><b/></e>", "a", true, "e{b z}", "b"},
        {"with a subtree", "<e><a k='1'><x><y/></x></a><b/></e>", "a", true, "e{b z}", "b"},
        {"none of that name", "<e><a/><b/></e>", "A", false, "e{a b z}", ""},
        {"no children", "<e/>", "a", false, "e{z}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlElement document;
        document.parse(c.tree);
        XmlElement* e = document.getChild("e");
        // The walk begins on the first child, so a cursor that ends elsewhere was moved by the
        // removal.
        e->getFirst();
        EXPECT_EQ(e->removeChild(c.name), c.removed);
        EXPECT_EQ(e->atEnd() ? std::string() : e->getNext(0)->name, c.cursor);
        e->addChild("z", "");
        EXPECT_EQ(dumpTree(*e), c.after);
        EXPECT_EQ(e->getChild("z")->getParent(), e);
    }
}

TEST_F(ThreeChildren, SetCursorTo)
{
    list.setCursorTo(b);
    EXPECT_EQ(list.getNext(0), b);
    list.setCursorTo(c);
    EXPECT_EQ(list.getNext(0), c);
    XmlElement stranger;
    // An element that is not among the children sends the cursor to the end instead of throwing.
    list.setCursorTo(&stranger);
    EXPECT_TRUE(list.atEnd());
    list.setCursorTo(a);
    EXPECT_EQ(list.getNext(), b);
}

TEST(XmlElementTest, ExceptionCarriesCodeAndMessage)
{
    XmlException e(7, "text");
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.message, "text");
    EXPECT_STREQ(e.what(), "text");
    // Code that catches only std::exception must still get the text, so what() is asked through
    // the base class.
    const std::exception& base = e;
    EXPECT_STREQ(base.what(), "text");
}

} // namespace
