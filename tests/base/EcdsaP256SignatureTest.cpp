/*
 * Tests the reader that turns a DER signature into two 32-byte values, r and s. One table holds
 * accepted and refused encodings as hex text; the loop converts each to bytes, reads it and
 * compares either both values or a part of the refusal. The cases cover number length, sign,
 * shortest form and the structure around the two integers.
 */
#include "base/EcdsaP256Signature.h"

#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Written by `openssl dgst -sha256 -sign` with a prime256v1 key: r has its
// high bit set and so a zero byte in front, s does not.
const char kOpensslR[] = "b9c42df9389db9eb93e47c493526e1ca15d4937be1afab3fb72a6c55fe706f79";
const char kOpensslS[] = "60f63e37ed499fb1baa4a6f949659af15bde35f2c2597814ff80f70223398f32";
// The sequence length 0x45 is 69 bytes: 2 + 33 for r with its leading zero, and 2 + 32 for s.
const std::string kOpenssl = std::string("3045022100") + kOpensslR + "0220" + kOpensslS;

// The count is in bytes when hex is one pair of digits.
std::string Repeated(const std::string& hex, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += hex;
    return text;
}

const std::string k32Ones = Repeated("11", 32);

}

TEST(EcdsaP256Signature, DerIsReadIntoPaddedValuesOrRefused)
{
    struct Case {
        const char* what;
        std::string der;       // hex
        const char* refusal;   // a part of the reason; empty: read
        std::string r, s;      // hex, when read
    };
    // DER integers are signed, so a first byte of 0x80 or more needs a zero in front, and a zero
    // before a smaller byte is one too many. In the short case r is 01 and s is 01ff, padded with
    // 31 and 30 zero bytes. Hex text has two digits per byte: size() - 2 cuts one byte, and
    // substr(10) skips the five bytes up to r's own digits.
    const std::vector<Case> cases = {
        {"as openssl writes it", kOpenssl, "", kOpensslR, kOpensslS},
        {"short values, left-padded", "3007020101020201ff", "", Repeated("00", 31) + "01", Repeated("00", 30) + "01ff"},
        {"both 33 bytes with a leading zero", "3046022100" + Repeated("80", 32) + "022100" + Repeated("ff", 32), "",
         Repeated("80", 32), Repeated("ff", 32)},
        {"33 significant bytes", "30450221" + Repeated("01", 33) + "0220" + k32Ones, "r longer than 32 bytes", "", ""},
        {"33 significant bytes after a zero", "3046022200" + Repeated("80", 33) + "0220" + k32Ones,
         "r longer than 32 bytes", "", ""},
        {"s too long", "30450220" + k32Ones + "0221" + Repeated("22", 33), "s longer than 32 bytes", "", ""},
        {"negative", "30440220" + Repeated("80", 32) + "0220" + k32Ones, "negative r", "", ""},
        {"zero in front of a small byte", "30450221007f" + Repeated("11", 31) + "0220" + k32Ones, "r not in its shortest form",
         "", ""},
        {"two zeros in front", "300702020001020101", "r not in its shortest form", "", ""},
        {"zero", "3006020100020101", "r of zero", "", ""},
        {"s zero", "3006020101020100", "s of zero", "", ""},
        {"empty integer", "30050200020101", "empty r", "", ""},
        {"no s", "3003020101", "no s", "", ""},
        {"a third integer", "3009020101020101020101", "bytes after the last element", "", ""},
        {"trailing byte", kOpenssl + "00", "bytes after the last element", "", ""},
        {"cut by one byte", kOpenssl.substr(0, kOpenssl.size() - 2), "longer than the data", "", ""},
        {"a bit string for r", "3006030101020101", "another type", "", ""},
        {"not a sequence", "020101", "another type", "", ""},
        {"length in a longer form than needed", "308145022100" + kOpenssl.substr(10), "shortest form", "", ""},
        {"integer length in a longer form", "300702810101020101", "shortest form", "", ""},
        {"empty", "", "ends before an element", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> der = HexBytes(c.der);
        EcdsaP256Signature signature;
        const std::string refusal = ReadEcdsaP256SignatureDer(der.data(), der.size(), signature);
        // An empty refusal marks an encoding that must be read; only then are r and s of the case
        // compared.
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(std::vector<std::uint8_t>(signature.r.begin(), signature.r.end()), HexBytes(c.r));
            EXPECT_EQ(std::vector<std::uint8_t>(signature.s.begin(), signature.s.end()), HexBytes(c.s));
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
}
