#include "base/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, ControlCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(PrintableText("a\r\nb\x7f"), "a??b?");
    EXPECT_EQ(PrintableText("caf\xe9\tok"), "caf\xe9?ok");
}

TEST(PrintableExcerpt, LongTextIsCutWithAMarkerAndShortTextIsKept)
{
    const std::string limit(kPrintableExcerptLength, 'x');
    EXPECT_EQ(PrintableExcerpt(limit), limit);
    EXPECT_EQ(PrintableExcerpt(limit + "y"), limit + "...");
    EXPECT_EQ(PrintableExcerpt(std::string(10 * 1024 * 1024, '\n')), std::string(kPrintableExcerptLength, '?') + "...");
    // The limit counts the kept characters, not the marker: Not, CR and LF make 5, and the result
    // is 8 long.
    EXPECT_EQ(PrintableExcerpt("Not\r\nFound", 5), "Not??...");
    EXPECT_EQ(PrintableExcerpt(""), "");
}

TEST(FittedText, ATextLongerThanItsFieldIsCutToExactlyItsSize)
{
    struct {
        const char* what;
        std::string text;
        std::size_t field;
        std::string fitted;
    } cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exactly as long", "abcde", 5, "abcde"},
        {"one longer", "abcdef", 5, "ab..."},
        {"line ends kept", "a\nb\ncdef", 6, "a\nb..."},
        {"a field for the marker alone", "abcdef", 3, "..."},
        {"a field smaller than the marker", "abcdef", 2, "..."},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedText(c.text, c.field), c.fitted);
    }
}
