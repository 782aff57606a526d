/*
 * Tests ASCII-only lowering, case-blind comparison and blank trimming. The inputs sit at the edges
 * of the rules: bytes beside the letter ranges, bytes above 127, embedded zeros and empty texts.
 */
#include "base/AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The bytes next to the letters, and letters of the ANSI code page above 127,
// which no locale may change.
TEST(AsciiText, LowersOnlyTheLettersAToZ)
{
    const std::string text = "@AZ[`az{09 \\Game-1.EXE\xC4\xD6\xDE\xFF";
    const std::string lowered = "@az[`az{09 \\game-1.exe\xC4\xD6\xDE\xFF";
    EXPECT_EQ(lowered, LowerAscii(text));
    std::string inPlace = text;
    LowerAsciiInPlace(inPlace);
    EXPECT_EQ(lowered, inPlace);
    // Runs through the 256 byte values; 'A' (65) must become 97, while 64 and 91 stay as they are.
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        EXPECT_EQ(upper ? static_cast<char>(c + 32) : byte, LowerAscii(byte)) << c;
    }
}

TEST(AsciiText, SameIgnoringCaseComparesWholeTexts)
{
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    // The explicit length 3 keeps the zero byte and the "b" in the text, since a plain literal
    // would end at the zero. The last case catches a comparison that stops there.
    const std::vector<Case> cases = {
        {"", "", true},
        {"INSTALL", "install", true},
        {"http://Patch.Example/EU/", "HTTP://patch.example/eu/", true},
        {"INSTALL", "INSTAL", false},
        {"INSTAL", "INSTALL", false},
        {"INSTALL", "INSTALLX", false},
        {"[", "{", false},   // 0x5B and 0x7B differ by 32 but are no letters
        {"@", "`", false},
        {"\xC4", "\xE4", false},
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
        {std::string("a\0b", 3), "A", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, SameAsciiIgnoringCase(c.a, c.b)) << '"' << c.a << "\" \"" << c.b << '"';
        // Swapped arguments must give the same answer, which matters for the cases of unequal
        // length.
        EXPECT_EQ(c.same, SameAsciiIgnoringCase(c.b, c.a)) << '"' << c.b << "\" \"" << c.a << '"';
    }
}

TEST(AsciiText, TrimsBlanksAtBothEndsOnly)
{
    // Blanks are space, tab, CR and LF here; one inside the text stays.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"utf-8", "utf-8"},
        {" \t utf-8 \r\n", "utf-8"},
        {"host = a b", "host = a b"},
        {"\vx\f", "\vx\f"},  // other control characters are no blanks
        {"\xA0x\xA0", "\xA0x\xA0"},
        {std::string("\0x\0", 3), std::string("\0x\0", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimAsciiBlanks(c.first), c.second) << '"' << c.first << '"';
}
