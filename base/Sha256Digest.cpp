/*
 * Converts digests to and from hex text, two digits a byte with the high half first, so "a7" is 10
 * << 4 | 7 = 167.
 */
#include "base/Sha256Digest.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

bool ReadSha256Hex(const std::string& text, Sha256Digest& digest)
{
    // The exact length also keeps both indices in the loop within the text.
    if (text.size() != 2 * digest.size())
        return false;
    // Filled apart from the caller's digest, which is assigned only once all digits have proved
    // valid.
    Sha256Digest read;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        read[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    digest = read;
    return true;
}

std::string Sha256Hex(const Sha256Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}
