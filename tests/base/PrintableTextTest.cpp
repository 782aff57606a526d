/*
 * Checks that control characters are replaced one for one and that an excerpt is shortened to a
 * limit.
 */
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
