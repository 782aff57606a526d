/*
 * Checks the two steps from a Content-Type value to a Windows code page: the charset parameter is
 * cut out in lower case, then its name is looked up. An empty text or a 0 means that nothing
 * usable was found.
 */
#include "http/ContentCharset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CharsetCase {
    const char* contentType;
    const char* charset;
};

TEST(ContentCharset, FindsTheCharsetParameter)
{
    // The parameter name must match as a whole, so mycharset does not count. Quotes are taken off
    // only as a pair; a lone one is returned as it is.
    const CharsetCase cases[] = {
        {"text/xml; charset=utf-8", "utf-8"},
        {"text/xml;charset=UTF-8", "utf-8"},
        {"text/plain; Charset=\"ISO-8859-1\"", "iso-8859-1"},
        {"text/plain; format=flowed; charset=windows-1251 ", "windows-1251"},
        {"text/plain;  charset = us-ascii ;q=1", "us-ascii"},
        {"text/plain", ""},
        {"text/plain; format=flowed", ""},
        {"", ""},
        {"text/plain; charset=", ""},
        {"text/plain; mycharset=utf-8", ""},
        {"text/plain; charset=\"", "\""},
    };
    for (const CharsetCase& c : cases)
        EXPECT_EQ(CharsetOfContentType(c.contentType), c.charset) << c.contentType;
}

struct CodePageCase {
    const char* charset;
    unsigned codePage;
};

TEST(ContentCharset, MapsKnownCharsetsToCodePages)
{
    // The windows names end at 1258, and a number one digit short or long gives 0.
    const CodePageCase cases[] = {
        {"utf-8", 65001},        {"utf8", 65001},         {"iso-8859-1", 28591},  {"latin1", 28591},
        {"us-ascii", 20127},     {"windows-1250", 1250},  {"windows-1252", 1252}, {"windows-1258", 1258},
        {"cp1251", 1251},        {"windows-1259", 0},     {"windows-125", 0},     {"windows-12520", 0},
        {"x-unknown", 0},        {"", 0},                 {"utf-16", 0},          {"UTF-8", 65001},
    };
    for (const CodePageCase& c : cases)
        EXPECT_EQ(CodePageOfCharset(c.charset), c.codePage) << c.charset;
}

}  // namespace
