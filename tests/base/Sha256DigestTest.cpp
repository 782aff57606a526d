/*
 * Checks the conversion between a SHA-256 digest and its hex text in both directions. Reading
 * accepts exactly 64 hex digits in either case; writing gives two lower-case digits for each byte.
 * One digest serves as the expected result of reading and as the input of writing.
 */
#include "base/Sha256Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Sha256Digest, HexTextIsReadInEitherCaseAndWrittenInLowerCase)
{
    const std::string lower = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    const Sha256Digest expected = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                   0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                   0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    // The rows with g, G, a colon or a NUL still have 64 characters, so the length cannot be what
    // refuses them. The colon comes right after 9 in ASCII, next to the accepted range.
    const std::vector<Case> cases = {
        {"lower case", lower, true},
        {"upper case", upper, true},
        {"mixed case", upper.substr(0, 32) + lower.substr(32), true},
        {"one digit short", lower.substr(1), false},
        {"one digit more", lower + "0", false},
        {"a space after", lower + " ", false},
        {"a digit beyond f", "g" + lower.substr(1), false},
        {"a letter beyond F", lower.substr(0, 63) + "G", false},
        {"a colon between", lower.substr(0, 62) + ":" + lower.substr(63), false},
        {"a NUL inside", lower.substr(0, 10) + std::string(1, '\0') + lower.substr(11), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sha256Digest digest{};
        // The fill makes a partial write visible: with G as the 64th character, 31 bytes could be
        // decoded before the refusal, and none may be stored.
        digest.fill(0x5a);
        ASSERT_EQ(ReadSha256Hex(c.text, digest), c.read);
        if (c.read) {
            EXPECT_EQ(digest, expected);
        } else {
            Sha256Digest untouched;
            untouched.fill(0x5a);
            EXPECT_EQ(digest, untouched);
        }
    }
    EXPECT_EQ(Sha256Hex(expected), lower);
    EXPECT_EQ(Sha256Hex(Sha256Digest{}), std::string(64, '0'));
}
