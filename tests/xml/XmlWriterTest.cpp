/*
 * Pins down the exact text that XmlElement::write and operator<< produce for parsed documents, for
 * trees built by hand and for trees edited after parsing. Two helpers render into a string:
 * written takes an element and an indent, writtenDocument parses a text and streams the whole
 * document. The last tests replace the string buffer with stream buffers of their own, one
 * counting flushes and one refusing bytes, to see how the writer drives its stream. The round trip
 * compares dumpTree pictures instead of text, because the writer lays a document out anew.
 */
#include "xml/XmlElement.h"
#include "tests/xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string written(const XmlElement& element, int indent = 0)
{
    std::ostringstream out;
    XmlElement::write(out, element, indent);
    return out.str();
}

std::string writtenDocument(const std::string& text)
{
    XmlElement document;
    document.parse(text);
    std::ostringstream out;
    out << document;
    return out.str();
}

TEST(XmlWriterTest, LayoutsFromParsedDocuments)
{
    // The document object has no name and adds no level, so top elements start in column 0 and
    // each named level below adds two spaces. An element with neither value nor element children
    // closes with a space and a slash. The entity in the last case comes out as it went in:
    // neither the parser nor the writer converts it.
    const struct {
        const char* text;
        const char* output;
    } cases[] = {
        {"", ""},
        {"<?xml version='1.0'?><a><b>x</b><c/></a>",
         "<?xml version=\"1.0\" ?>\n<a>\n  <b>x</b>\n  <c />\n</a>\n"},
        {"<?xml version='1.0' encoding='UTF-8'?>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"},
        {"<n/>", "<n />\n"},
        {"<n>V</n>", "<n>V</n>\n"},
        {"<n a='1' b='2'/>", "<n a=\"1\" b=\"2\" />\n"},
        {"<e k='1'>v</e>", "<e k=\"1\">v</e>\n"},
        {"<game name='A'><path>p</path><interval>120</interval><x/></game>",
         "<game name=\"A\">\n  <path>p</path>\n  <interval>120</interval>\n  <x />\n</game>\n"},
        {"<a><b><c k='1'/></b></a><d/>",
         "<a>\n  <b>\n    <c k=\"1\" />\n  </b>\n</a>\n<d />\n"},
        {"<x>a &amp; b</x>", "<x>a &amp; b</x>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writtenDocument(c.text), c.output) << "text: " << c.text;
}

TEST(XmlWriterTest, DefaultElementWritesNothing)
{
    EXPECT_EQ(written(XmlElement()), "");
    // An indent alone must not leave stray spaces when there is nothing to write.
    EXPECT_EQ(written(XmlElement(), 6), "");
}

TEST(XmlWriterTest, AttributeAloneIgnoresIndentAndEndsNoLine)
{
    XmlElement document;
    document.parse("<a k='1'/>");
    // Attributes are children too, so getChild finds one by its name. Its text begins with the
    // space that parts it from whatever precedes it in a start tag.
    XmlElement* attribute = document.getChild("a")->getChild("k");
    EXPECT_EQ(written(*attribute, 8), " k=\"1\"");
}

TEST(XmlWriterTest, IndentShiftsEveryLineOfANamedElement)
{
    XmlElement document;
    document.parse("<a k='1'><b>x</b><c><d/></c></a>");
    // With indent 3, a starts in column 3, b and c in 5 and d in 7; an end tag on its own line
    // returns to the column of its start tag.
    EXPECT_EQ(written(*document.getChild("a"), 3),
              "   <a k=\"1\">\n     <b>x</b>\n     <c>\n       <d />\n     </c>\n   </a>\n");
}

TEST(XmlWriterTest, UnnamedElementsPassTheirIndentOn)
{
    XmlElement document;
    // Two unnamed levels, document and inner, lie above a, yet a lands in column 2 just like b,
    // which has only one above it.
    XmlElement* inner = document.addChild("", "");
    inner->addChild("a", "1");
    document.addChild("b", "");
    EXPECT_EQ(written(document, 2), "  <a>1</a>\n  <b />\n");
}

TEST(XmlWriterTest, ValuesAreNotEscaped)
{
    XmlElement element;
    element.name = "v";
    element.value = "a<b&c\"d";
    XmlElement* attribute = element.addChild("k", "");
    attribute->value = "<&\"";
    attribute->isAttribute = true;
    // Markup characters and quotes are copied as they stand, in text and in attributes alike, so
    // the caller must supply values already escaped where the output has to be parsed again.
    EXPECT_EQ(written(element), "<v k=\"<&\"\">a<b&c\"d</v>\n");
}

TEST(XmlWriterTest, ValueWithChildrenFollowsTheStartTag)
{
    XmlElement document;
    document.parse("<a><b/></a><c k='1'><d/></c>");
    // Set after parsing, so that each element holds both a text and an element child. The text
    // follows the start tag directly; the first child still begins a new line.
    document.getChild("a")->value = "V";
    document.getChild("c")->value = "W";
    EXPECT_EQ(written(document), "<a>V\n  <b />\n</a>\n<c k=\"1\">W\n  <d />\n</c>\n");
}

TEST(XmlWriterTest, AttributeAfterElementChildIsWrittenWhereItStands)
{
    XmlElement a;
    a.name = "a";
    a.addChild("b", "");
    // Children are written in the order they were added, so an attribute belongs before the first
    // element child if it is to stand in the start tag.
    a.addChild("k", "1")->isAttribute = true;
    EXPECT_EQ(written(a), "<a>\n  <b />\n k=\"1\" />\n");
    a.value = "v";
    EXPECT_EQ(written(a), "<a>v\n  <b />\n k=\"1\">v</a>\n");
}

TEST(XmlWriterTest, WriteReturnsTheStreamAndOperatorUsesIndentZero)
{
    XmlElement document;
    document.parse("<a><b/></a>");
    std::ostringstream out;
    std::ostream& result = XmlElement::write(out, *document.getChild("a"), 0);
    EXPECT_EQ(&result, &out);
    std::ostringstream viaOperator;
    // The bar can only be appended if the operator returns its stream, as write does.
    viaOperator << *document.getChild("a") << "|";
    EXPECT_EQ(viaOperator.str(), out.str() + "|");
}

// Counts flushes: every line end is the stream's end-of-line operation.
class FlushCounter : public std::stringbuf {
public:
    int flushes = 0;

protected:
    // std::endl writes the newline and then flushes the stream, which ends up here; a plain
    // newline character would leave the count at zero.
    int sync() override
    {
        ++flushes;
        return std::stringbuf::sync();
    }
};

TEST(XmlWriterTest, EveryLineEndFlushes)
{
    XmlElement document;
    document.parse("<a k='1'><b>x</b><c/></a>");
    FlushCounter buffer;
    std::ostream out(&buffer);
    out << document;
    // One flush for each line: the start tag of a, then b, c and the end tag of a. The unnamed
    // document adds none.
    EXPECT_EQ(buffer.flushes, 4);
    EXPECT_EQ(buffer.str(), "<a k=\"1\">\n  <b>x</b>\n  <c />\n</a>\n");
}

TEST(XmlWriterTest, OutputReadsBackAsTheSameTree)
{
    const char* const texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>http://h/x/</velmorurl>"
        "<games><game name=\"A\"><path>C:\\G\\A</path><patch_info_url>http://p/a</patch_info_url>"
        "<interval>120</interval></game><game name=\"B\" exe=\"b.exe\"/></games></velmor>",
        "<a><b><c><d k='v'>deep</d></c></b></a><e/>",
        "<?pi a='1'?><r x='1' y='2'/>",
    };
    for (const char* text : texts) {
        XmlElement original;
        original.parse(text);
        std::ostringstream out;
        out << original;
        XmlElement reread;
        reread.parse(out.str());
        // The output has line breaks and indentation that the originals lack. Were the parser to
        // keep these as values, the dumps would differ.
        EXPECT_EQ(dumpTree(reread), dumpTree(original)) << out.str();
    }
}

// Takes the first `room` bytes and refuses the rest; a flush fails when told to.
class RefusingBuffer : public std::streambuf {
public:
    RefusingBuffer(std::size_t room_, bool syncFails_) : room(room_), syncFails(syncFails_) {}

    std::string taken;

protected:
    // The buffer never sets up a put area, so each byte written arrives here singly and the limit
    // holds to the byte.
    int_type overflow(int_type c) override
    {
        // An end-of-file argument carries no byte to store; any other return value than
        // end-of-file reports success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (taken.size() >= room)
            return traits_type::eof();
        taken += traits_type::to_char_type(c);
        return c;
    }

    // A result of -1 makes the stream's flush set badbit, although every byte was accepted.
    int sync() override { return syncFails ? -1 : 0; }

private:
    std::size_t room;
    bool syncFails;
};

// A failure while writing stays in the stream's state for the caller to see;
// the writer neither throws nor clears it, and what went out before it is
// the start of the right text.
TEST(XmlWriterTest, StreamErrorsStayInTheStream)
{
    XmlElement document;
    document.parse("<a k='1'><b>x</b><c/></a>");
    const std::string whole = "<a k=\"1\">\n  <b>x</b>\n  <c />\n</a>\n";
    // Room for 3 bytes stops before the attribute's name. The first line takes 10 bytes with its
    // newline, so 11 leaves one of the two spaces before b. Two short of the whole, the last end
    // tag lacks its closing bracket. In the flush case all would fit, but the stream is bad after
    // byte 10 and later output is dropped.
    const struct {
        const char* where;
        std::size_t room;
        bool syncFails;
        std::size_t taken;
    } cases[] = {
        {"in a name", 3, false, 3},
        {"in an indentation", 11, false, 11},
        {"in the last end tag", whole.size() - 2, false, whole.size() - 2},
        {"at the first flush", whole.size(), true, whole.find('\n') + 1},
    };
    for (const auto& c : cases) {
        RefusingBuffer buffer(c.room, c.syncFails);
        std::ostream out(&buffer);
        EXPECT_NO_THROW(out << document) << c.where;
        EXPECT_TRUE(out.bad()) << c.where;
        EXPECT_EQ(buffer.taken, whole.substr(0, c.taken)) << c.where;
    }
}

} // namespace
