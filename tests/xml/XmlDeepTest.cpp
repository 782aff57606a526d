#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>
#include <string>

namespace {

const int deep = 100000;

// A sink that counts what is written and keeps only its beginning, so that
// the quadratic indentation of a very deep document costs no memory.
class CountingSink : public std::streambuf {
public:
    unsigned long long count = 0;
    std::string head;

protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        if (head.size() < 64)
            head.append(text, static_cast<std::size_t>(n < 64 ? n : 64));
        count += static_cast<unsigned long long>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
};

// Depth of the chain of last children below element, and its last node.
int chainDepth(XmlElement& element, XmlElement** deepest = nullptr)
{
    int depth = 0;
    XmlElement* node = &element;
    while (node->childCount() > 0) {
        node = node->childAt(node->childCount() - 1);
        ++depth;
    }
    if (deepest != nullptr)
        *deepest = node;
    return depth;
}

std::string nested(int levels, const std::string& open, const std::string& close)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(levels) * (open.size() + close.size()));
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

struct DeepDocument : ::testing::Test {
    XmlElement document;

    void SetUp() override { document.parse(nested(deep, "<a k='v'>", "</a>")); }
};

TEST_F(DeepDocument, ParseBuildsTheWholeChain)
{
    // Every level holds the attribute k first, then the next a; the
    // innermost a holds only its attribute.
    XmlElement* deepest = nullptr;
    EXPECT_EQ(chainDepth(document, &deepest), deep + 1);
    EXPECT_TRUE(deepest->isAttribute);
    EXPECT_EQ(deepest->getParent(deep + 1), &document);
    EXPECT_THROW(deepest->getParent(-1), XmlException);
    EXPECT_EQ(document.getNext(0), document.childAt(0));
}

TEST_F(DeepDocument, CopyAssignAndDestroy)
{
    {
        XmlElement copy(document);
        XmlElement* deepest = nullptr;
        EXPECT_EQ(chainDepth(copy, &deepest), deep + 1);
        EXPECT_EQ(deepest->name, "k");
        EXPECT_EQ(deepest->getParent(deep + 1), &copy);
    }
    XmlElement target;
    target.addChild("old", "");
    target = document;
    EXPECT_EQ(chainDepth(target), deep + 1);

    // From a descendant halfway down: the upper half goes, the lower half stays.
    XmlElement* middle = &target;
    for (int i = 0; i < deep / 2; ++i)
        middle = middle->childAt(1 % middle->childCount());
    target = *middle;
    EXPECT_EQ(chainDepth(target), deep / 2 + 1);
    target.clearChildren();
    EXPECT_EQ(target.childCount(), 0u);
}

TEST_F(DeepDocument, Write)
{
    CountingSink sink;
    std::ostream out(&sink);
    out << document;
    // Level d (indent 2d) writes <a k="v"> on a line and </a> on another;
    // the innermost a holds only its attribute: <a k="v" /> on one line.
    unsigned long long expected = 0;
    for (unsigned long long d = 0; d + 1 < deep; ++d)
        expected += (2 * d + 10) + (2 * d + 5);
    expected += 2ULL * (deep - 1) + 12;
    EXPECT_EQ(sink.count, expected);
    EXPECT_EQ(sink.head.substr(0, 24), "<a k=\"v\">\n  <a k=\"v\">\n  ");
    EXPECT_TRUE(out.good());
}

TEST_F(DeepDocument, QueryWithADeepPattern)
{
    XmlElement pattern(document);
    XmlElement* found = document.find(pattern);
    XmlElement* innermost = nullptr;
    XmlElement* node = &document;
    while (node->childCount() > 0) {
        innermost = node;
        node = node->childAt(node->childCount() - 1);
    }
    ASSERT_NE(innermost, nullptr);
    EXPECT_EQ(found, innermost->childAt(0));
    EXPECT_EQ(document.query("<a k='v'/>"), document.childAt(0)->childAt(0));
}

TEST(XmlDeepTest, UnclosedAndSelfClosingAtDepth)
{
    XmlElement document;
    document.parse(std::string(static_cast<std::size_t>(deep), '<') + "x" + nested(deep, "<b>", ""));
    EXPECT_EQ(chainDepth(document), deep);

    XmlElement wide;
    std::string text = "<r>";
    for (int i = 0; i < deep; ++i)
        text += "<c/>";
    wide.parse(text);
    EXPECT_EQ(wide.childAt(0)->childCount(), static_cast<std::size_t>(deep));
    XmlElement wideCopy(wide);
    EXPECT_EQ(wideCopy.childAt(0)->childCount(), static_cast<std::size_t>(deep));
}

} // namespace
