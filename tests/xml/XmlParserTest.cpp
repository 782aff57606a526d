/*
 * Parses and loads small texts into XmlElement trees and compares the result with a written
 * picture from dumpTree, or checks single fields and links where the picture cannot show them.
 * Error tests catch XmlException, compare its message or code, and in several cases dump the tree
 * afterwards to pin what survived the failure. Loading is exercised through temporary files and
 * through a stream buffer whose reported length can differ from its content. The tests share no
 * mutable state, so they can run in any order.
 */
#include "xml/XmlElement.h"
#include "xml/XmlException.h"
#include "tests/xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

namespace {

const std::string startQuoteMissing = "Invalid XML document, start '\"' missing.";
const std::string endQuoteMissing = "Invalid XML document, end '\"' missing.";

// Text in, tree picture out (the document's own value after the "|").
TEST(XmlParserTest, Shapes)
{
    // The rows pin the parser's own rules, not those of standard XML. Later text replaces earlier
    // text, so "x<b/>y" leaves a with the value y. A comment is a tag that ends at its first '>',
    // so "<!-- a > b --><c/>" leaves "b -->" as the document's value. In the row mixing both quote
    // kinds, b takes the double-quoted 2 and c disappears.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"", ""},
        {"hello", ""},
        {"<", ""},
        {"<a", ""},
        {"<a><b>", "{a{b}}"},
        {"<a></b>", "{a}"},
        {"<a>x</a>", "{a=x}"},
        {"<a>x<b/>y</a>", "{a=y{b}}"},
        {"<a>\n  <b/>\n</a>\n", "{a{b}}"},
        {"<a b='1' c='2'/>", "{a{b=1@ c=2@}}"},
        {"<a b='1' c=\"2\"/>", "{a{b=2@}}"},
        {"<a b = ' 1 '/>", "{a{b=1@}}"},
        {"<a b='1' b='2'/>", "{a{b=1@ b=2@}}"},
        {"<a b=\"x\" c=\"y\">t</a>", "{a=t{b=x@ c=y@}}"},
        {"<game name='x'>", "{game{name=x@}}"},
        {"<a\tb='1'/>", "{a\tb='1'}"},
        {"<!DOCTYPE x><!-- note --><a/>", "{a}"},
        {"<!-- a > b --><c/>", "=b -->{c}"},
        {"<!-- <x> --><y/>", "=-->{y}"},
        {"<!-- a > <x> --><y/>", "{x=-->{y}}"},
        {"<x>a &amp; b</x>", "{x=a &amp; b}"},
        {"<a>x</a >", "{a=x}"},
        {"< a >< /a >", "{a}"},
        {"<?xml version='1.0' encoding='UTF-8'?><r/>", "{?xml{version=1.0@ encoding=UTF-8@} r}"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n</r>\r\n", "{?xml{version=1.0@ encoding=UTF-8@} r}"},
        {"\xEF\xBB\xBF<?xml version='1.0'?><r/>", "{?xml{version=1.0@} r}"},
        {"<?pi?><r><?inner a='1'?><c/></r>", "{?pi r{?inner{a=1@} c}}"},
        {"<?open a='1'><b/>", "{?open{a=1@} b}"},
        {"<a!><b/>", "{a b}"},
        {"<a ><b/></a>", "{a{b}}"},
        {"<a  />", "{a}"},
        {"<a/b>", "{a/b}"},
        {"before<a/>between<b/>after", "=between{a b}"},
        {"<a><b>1</b>tail</a>", "{a=tail{b=1}}"},
        {"<a>1<!--c-->2</a>", "{a=2}"},
        {"<a><![CDATA[x]]></a>", "{a}"},
        {"<\xC3\xA9 \xE2\x82\xAC='\xFF'/>", "{\xC3\xA9{\xE2\x82\xAC=\xFF@}}"},
        {"<a b='1'\n/>", "{a{b=1@}}"},
        {"<a b\n='1'/>", "{a{b=1@}}"},
        {"<a\nb='1'/>", "{a\nb='1'}"},
    };
    for (const auto& c : cases) {
        XmlElement document;
        document.parse(c.text);
        std::string picture = dumpTree(document);
        EXPECT_EQ(picture, c.tree) << "text: " << c.text;
    }
}

TEST(XmlParserTest, Errors)
{
    // A tag ends at the first '>' even inside quotes, which is why "<a b='>'/>" reports a missing
    // end quote. The rows with an empty message have one end tag too many: the message is then the
    // name of the topmost element, and the document here has no name.
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"<>", "Invalid XML document"},
        {"< >", "Invalid XML document"},
        {"<\t\r\n>", "Invalid XML document"},
        {"</>", "Invalid XML document"},
        {"<?>", "Invalid XML document"},
        {"<!>", "Invalid XML document"},
        {"< / >", "Invalid XML document"},
        {"<a b>", "Invalid XML document, no '=' found."},
        {"<a b='1' c>", "Invalid XML document, no '=' found."},
        {"<a ='1'>", "Invalid XML document, no parameter name."},
        {"<a  \t='1'>", "Invalid XML document, no parameter name."},
        {"<a b=1>", startQuoteMissing},
        {"<a b='1>", endQuoteMissing},
        {"<a b=\"1>", endQuoteMissing},
        {"<a b='1' c=>", startQuoteMissing},
        {"<?xml version?>", "Invalid XML document, no '=' found."},
        {"</a>", ""},
        {"<a></a></a>", ""},
        {"<a/></a>", ""},
        {"<//><x/>", ""},
        {"<a b='>'/>", endQuoteMissing},
    };
    for (const auto& c : cases) {
        XmlElement document;
        try {
            document.parse(c.text);
            // Reached only when parse returned normally; the loop then goes on to the remaining
            // rows.
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const XmlException& e) {
            EXPECT_EQ(e.message, c.message) << "text: " << c.text;
            EXPECT_EQ(e.code, 0);
        }
    }
}

TEST(XmlParserTest, ParseIsNotRolledBack)
{
    XmlElement document;
    // The pair z has no '=', so the parse stops inside that tag. By then r, its text and the
    // attributes x and y are in the tree, while b, which follows the failing tag, is not.
    EXPECT_THROW(document.parse("<r>t<a x='1' y='2' z><b/>"), XmlException);
    EXPECT_EQ(dumpTree(document), "{r=t{a{x=1@ y=2@}}}");

    // Parsing again starts from a clean document.
    document.parse("<ok/>");
    EXPECT_EQ(dumpTree(document), "{ok}");
}

TEST(XmlParserTest, KeepsTheDocumentsOwnFields)
{
    // The document is itself a child here, so that its parent link can be checked after the parse
    // along with its name, close mark and attribute flag. Parsing replaces the children, so "old"
    // must be gone from the final picture.
    XmlElement holder;
    XmlElement* document = holder.addChild("doc", "");
    document->closeMark = '?';
    document->isAttribute = true;
    document->addChild("old", "");
    document->parse("<a/>");
    EXPECT_EQ(document->name, "doc");
    EXPECT_EQ(document->parentLink(), &holder);
    EXPECT_EQ(document->closeMark, '?');
    EXPECT_TRUE(document->isAttribute);
    EXPECT_FALSE(document->anyValue);
    EXPECT_EQ(dumpTree(*document), "doc@{a}");
}

TEST(XmlParserTest, ExtraEndTagMovesUpIntoTheParent)
{
    XmlElement holder;
    holder.name = "holder";
    XmlElement* document = holder.addChild("doc", "");
    // The name in an end tag is not compared with the open element. After a is closed the parser
    // stands on doc, so "</x>" climbs to holder and b is added there, beside doc.
    document->parse("<a/></x><b/>");
    EXPECT_EQ(dumpTree(holder), "holder{doc{a} b}");
    try {
        // The first end tag climbs from doc to holder, the second finds no parent above holder.
        // The exception then carries the name of that topmost element.
        document->parse("</x></y>");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "holder");
    }
}

TEST(XmlParserTest, NodesAreLinkedAndCursorsOnLastChild)
{
    XmlElement document;
    XmlElement& result = document.parse("<?xml version='1.0'?><r a='1'><b/><c>t</c></r>");
    EXPECT_EQ(&result, &document);
    // A step of 0 returns the child the cursor stands on, which after a parse is the last one
    // added. These checks come before getFirst and getChild so that they see the cursors as the
    // parse left them.
    XmlElement* r = document.getNext(0);
    EXPECT_EQ(r->name, "r");
    EXPECT_FALSE(r->anyValue);
    EXPECT_EQ(r->getNext(0)->name, "c");
    EXPECT_TRUE(r->getNext(0)->atEnd());

    XmlElement* declaration = document.getFirst();
    EXPECT_EQ(declaration->name, "?xml");
    // The '?' that stood before the closing '>' is kept in closeMark, not in the name, while the
    // leading '?' stays part of the name.
    EXPECT_EQ(declaration->closeMark, '?');
    EXPECT_EQ(declaration->getNext(0)->name, "version");
    EXPECT_EQ(declaration->getParent(), &document);
    XmlElement* attribute = r->getChild("a");
    EXPECT_TRUE(attribute->isAttribute);
    EXPECT_FALSE(attribute->anyValue);
    EXPECT_EQ(attribute->getParent(), r);
    EXPECT_EQ(r->getChild("b")->getParent(), r);
}

TEST(XmlParserTest, EmbeddedZeroBytesAreData)
{
    XmlElement document;
    // The explicit length of 15 is needed because building a string from a bare literal would stop
    // at the first zero byte, after "<a>x".
    document.parse(std::string("<a>x\0y</a>\0<b/>", 15));
    // An assertion rather than an expectation, since the next line reads the first child.
    ASSERT_EQ(document.childCount(), 2u);
    EXPECT_EQ(document.childAt(0)->value, std::string("x\0y", 3));
}

TEST(XmlParserTest, AddAttributesDirectly)
{
    XmlElement element;
    // Blanks around names and '=' are dropped. With the double-quoted pair first, both quote kinds
    // work in one text.
    XmlElement& result = element.addAttributes(" name = \"A\"  exe='b.exe'");
    EXPECT_EQ(&result, &element);
    EXPECT_EQ(dumpTree(element), "{name=A@ exe=b.exe@}");
    element.addAttributes("");
    EXPECT_EQ(element.childCount(), 2u);
    // Text after the last value must be another pair.
    try {
        // The blank after 'v' is read as the start of another pair, which has no '='. The pair k
        // was added before that, so it stays, as the last picture shows.
        element.addAttributes("k='v' ");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "Invalid XML document, no '=' found.");
    }
    EXPECT_EQ(dumpTree(element), "{name=A@ exe=b.exe@ k=v@}");
}

// A file that exists as long as this object does. Its name comes from the running test, so it can
// only be built inside one, and two alive at once in the same test would share a path; loops build
// one per round. The stream closes at the end of the constructor, so the content is on disk before
// anything loads it. Binary mode keeps "\r\n" as written.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content)
    {
        path = ::testing::TempDir() + "xml_parser_test_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

TEST(XmlParserTest, LoadReadsExactBytes)
{
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<cfg>\r\n  <v>a\r\nb</v>\r\n</cfg>\r\n";
    TempFile file(text);
    XmlElement loaded;
    XmlElement& result = loaded.load(file.path);
    EXPECT_EQ(&result, &loaded);
    XmlElement fromMemory;
    fromMemory.parse(text);
    EXPECT_EQ(dumpTree(loaded), dumpTree(fromMemory));
    EXPECT_EQ(loaded.getChild("cfg")->getChild("v")->value, "a\r\nb");
}

TEST(XmlParserTest, LoadOfLargeFile)
{
    std::string text = "<r>";
    // Text lengths run from 0 to 49, so some elements are empty. The whole file comes to 818,897
    // bytes and is loaded under the default limit.
    for (int i = 0; i < 20000; ++i)
        text += "<i n='" + std::to_string(i) + "'>" + std::string(i % 50, 'x') + "</i>";
    text += "</r>";
    TempFile file(text);
    XmlElement loaded;
    loaded.load(file.path);
    XmlElement* r = loaded.getChild("r");
    EXPECT_EQ(r->childCount(), 20000u);
    EXPECT_EQ(r->childAt(19999)->getChild("n")->value, "19999");
}

// A file past the limit is refused before it is parsed, whether the limit
// falls inside the first block read or far beyond it.
TEST(XmlParserTest, LoadRefusesFilesLargerThanTheLimit)
{
    struct Case {
        std::size_t size;
        std::size_t limit;
        bool loads;
    };
    const std::size_t mib = XmlElement::defaultLoadLimit;
    const Case cases[] = {
        {mib, mib, true}, {mib + 1, mib, false}, {4 * mib, mib, false},
        {10, 10, true},   {11, 10, false},       {65536 + 1, 65536, false},
    };
    for (const Case& c : cases) {
        // The two tags take 7 bytes, so the file is exactly c.size bytes long: a size of 10 holds
        // three x's.
        TempFile file("<r>" + std::string(c.size - 7, 'x') + "</r>");
        XmlElement document;
        document.parse("<keep/>");
        try {
            // Rows using the default limit call load without one, so the default argument is
            // tested too.
            if (c.limit == mib)
                document.load(file.path);
            else
                document.load(file.path, c.limit);
            EXPECT_TRUE(c.loads) << c.size;
            EXPECT_EQ(document.getChild("r")->getValueLength(), c.size - 7);
        } catch (const XmlException& e) {
            EXPECT_FALSE(c.loads) << c.size;
            EXPECT_EQ(e.code, XmlException::FileTooLarge);
            EXPECT_EQ(e.message, "File too large (more than " + std::to_string(c.limit) + " bytes)");
            // The earlier content must still be there, which shows the refusal came before the
            // document was cleared.
            EXPECT_EQ(dumpTree(document), "{keep}");
        }
    }
}

// A stream whose length, asked by seeking to its end, is told or not told
// at all (-1, a pipe); its bytes are content whatever it tells.
class ToldStream : public std::streambuf {
public:
    ToldStream(std::string content_, std::streamoff told_) : content(std::move(content_)), told(told_) { rewind(); }

protected:
    // Records the position asked for but moves the real read position only on a return to 0. With
    // 10 told for 70000 bytes, a seek to the end answers 10, a seek to the start rewinds, and
    // reading then delivers all 70000.
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        // The standard failure value of a seek, given for any request, including one for the
        // current position.
        if (told < 0)
            return pos_type(off_type(-1));
        if (way == std::ios_base::end)
            at = told + offset;
        else if (way == std::ios_base::beg)
            at = offset;
        if (at == 0)
            rewind();
        return pos_type(at);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    // The whole content becomes the read area. Refilling is not overridden, so the stream ends
    // where these bytes end.
    void rewind() { setg(&content[0], &content[0], &content[0] + content.size()); }

    std::string content;
    std::streamoff told;
    std::streamoff at = 0;
};

// A player may go on writing a file while it is read, and a pipe tells no
// length: the bytes read count, never the length told.
TEST(XmlParserTest, LoadFromAStreamHoldsToTheLimitWhateverLengthItTells)
{
    const std::size_t limit = 100000;
    struct Case {
        const char* what;
        std::size_t size;
        std::streamoff told;
        bool loads;
    } cases[] = {
        {"told right", 5000, 5000, true},
        {"a pipe within the limit", 5000, -1, true},
        {"a pipe past the limit", limit + 1, -1, false},
        {"grown after the length was told", 70000, 10, true},
        {"grown past the limit", 3 * limit, 10, false},
        {"told nothing, holding bytes", 5000, 0, true},
        {"told more than it holds", 5000, 9000, true},
        {"told exactly the limit", limit, static_cast<std::streamoff>(limit), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToldStream buffer("<r>" + std::string(c.size - 7, 'x') + "</r>", c.told);
        // The stream only refers to the buffer, so the buffer is declared first and outlives it.
        std::istream stream(&buffer);
        XmlElement document;
        try {
            document.load(stream, limit);
            EXPECT_TRUE(c.loads);
            EXPECT_EQ(document.requiredChild("r").getValueLength(), c.size - 7);
        } catch (const XmlException& e) {
            EXPECT_FALSE(c.loads) << e.message;
            EXPECT_EQ(e.code, XmlException::FileTooLarge);
        }
    }
}

TEST(XmlParserTest, LoadMissingFileLeavesElementUntouched)
{
    XmlElement document;
    document.parse("<keep/>");
    // Set by hand so that the final picture covers the document's own value as well as its child.
    document.value = "v";
    try {
        document.load(::testing::TempDir() + "no_such_dir/no_such_file.xml");
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "Could not open file");
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(dumpTree(document), "=v{keep}");
}

TEST(XmlParserTest, LoadOfADirectoryFailsLikeAMissingFile)
{
    XmlElement document;
    try {
        // On some platforms a directory can be opened as a file and fails only when read; the
        // caller must get the same message either way.
        document.load(::testing::TempDir());
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.message, "Could not open file");
    }
}

TEST(XmlParserTest, LoadPropagatesParseErrors)
{
    TempFile file("<a b>");
    XmlElement document;
    EXPECT_THROW(document.load(file.path), XmlException);
}

} // namespace
