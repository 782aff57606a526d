/*
 * Checks how request options become header lines, which values are refused on the way, and which
 * validators from a server are worth keeping. Two small builders fill HttpRequestOptions, so that
 * each table row names only the values it is about. The first test compares the complete text, so
 * order and line ends count as well as content. The second feeds the same bad values through each
 * header in turn and expects HttpError. The last covers the receiving side, where an unusable
 * validator becomes an empty string and nothing is thrown.
 */
#include "http/RequestHeaders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The arguments are positional and all strings, so a swapped pair still compiles. An empty string
// stands for a value not given, and revalidate keeps its default.
HttpRequestOptions Options(const std::string& range, const std::string& ifRange, const std::string& etag,
                           const std::string& lastModified)
{
    HttpRequestOptions options;
    options.range = range;
    options.ifRange = ifRange;
    options.ifChanged.etag = etag;
    options.ifChanged.lastModified = lastModified;
    return options;
}

// Takes a copy and returns it, so it can wrap Options() inside a table row.
HttpRequestOptions Revalidated(HttpRequestOptions options)
{
    options.revalidate = true;
    return options;
}

TEST(RequestHeaders, WritesOneLineForEachValueGiven)
{
    struct Case {
        const char* what;
        const char* accept;
        HttpRequestOptions options;
        const char* lines;
    };
    // The "everything" row fixes the order of the lines. If-Range depends on Range: given alone it
    // writes nothing.
    const Case cases[] = {
        {"nothing", "", HttpRequestOptions(), ""},
        {"accept", "text/html, */*", HttpRequestOptions(), "Accept: text/html, */*\r\n"},
        {"range", "", Options("bytes=100-", "", "", ""), "Range: bytes=100-\r\n"},
        {"range and its validator", "", Options("bytes=100-", "\"abc\"", "", ""),
         "Range: bytes=100-\r\nIf-Range: \"abc\"\r\n"},
        {"a validator without a range", "", Options("", "\"abc\"", "", ""), ""},
        {"kept copy", "", Options("", "", "\"e1\"", "Tue, 01 Jul 2025 10:00:00 GMT"),
         "If-None-Match: \"e1\"\r\nIf-Modified-Since: Tue, 01 Jul 2025 10:00:00 GMT\r\n"},
        {"everything", "*/*", Options("bytes=0-0", "W1", "\"e1\"", "d"),
         "Accept: */*\r\nRange: bytes=0-0\r\nIf-Range: W1\r\nIf-None-Match: \"e1\"\r\nIf-Modified-Since: d\r\n"},
        {"a tab inside a value", "", Options("", "", "\"a\tb\"", ""), "If-None-Match: \"a\tb\"\r\n"},
        {"a feed that caches must revalidate", "", Revalidated(Options("", "", "\"e1\"", "")),
         "If-None-Match: \"e1\"\r\nCache-Control: max-age=0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RequestHeaderLines(c.accept, c.options), c.lines);
    }
}

TEST(RequestHeaders, RefusesAValueThatWouldBreakTheLines)
{
    // The value with a NUL needs its explicit length of 3; built from the literal alone it would
    // end at the NUL and be a harmless "x".
    const std::string evil[] = {
        "x\r\nX-Evil: 1", "x\nX-Evil: 1", "x\r", std::string("x\0y", 3), "x\x1b[2J", "x\x7f", "\r\n",
    };
    struct Case {
        const char* header;
        HttpRequestOptions (*options)(const std::string& value);
    };
    // The If-Range row also supplies a range, since without one the validator is not written at
    // all. The lambdas capture nothing, which lets them convert to the plain function pointer in
    // Case.
    const Case cases[] = {
        {"Range", [](const std::string& v) { return Options(v, "", "", ""); }},
        {"If-Range", [](const std::string& v) { return Options("bytes=1-", v, "", ""); }},
        {"If-None-Match", [](const std::string& v) { return Options("", "", v, ""); }},
        {"If-Modified-Since", [](const std::string& v) { return Options("", "", "", v); }},
    };
    for (const std::string& value : evil) {
        SCOPED_TRACE(value);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.header);
            try {
                RequestHeaderLines("", c.options(value));
                // Records the failure without leaving the loop, so the remaining headers are still
                // tried with this value.
                ADD_FAILURE() << "accepted";
            } catch (const HttpError& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Invalid ") + c.header);
            }
        }
        // Accept is a parameter of its own and not an option, so it cannot be a row of the table.
        EXPECT_THROW(RequestHeaderLines(value, HttpRequestOptions()), HttpError) << "Accept";
        EXPECT_THROW(CheckHeaderValue("User-Agent", value), HttpError);
    }
    // A byte above 0x7f passes, unlike the control characters and 0x7f above.
    EXPECT_NO_THROW(CheckHeaderValue("User-Agent", "Velmor/1.0 (caf\xe9)"));
}

TEST(RequestHeaders, KeepsOnlyValidatorsThatCanBeSentBack)
{
    // Sits exactly on the limit: 1024 characters are kept, one more gives an empty result. The tab
    // row is stricter than sending, where a tab inside a value is accepted.
    const std::string longest(1024, 'e');
    const std::pair<std::string, std::string> cases[] = {
        {"\"5f1a-3b\"", "\"5f1a-3b\""},
        {"W/\"5f1a-3b\"", "W/\"5f1a-3b\""},
        {"Tue, 01 Jul 2025 10:00:00 GMT", "Tue, 01 Jul 2025 10:00:00 GMT"},
        {longest, longest},
        {longest + "e", ""},
        {"\"a\r\nX-Evil: 1\"", ""},
        {"\"a\tb\"", ""},
        {"\"a\x7f\"", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidatorToKeep(c.first), c.second) << c.first.substr(0, 40);
}

}  // namespace
