/*
 * Matches the armour lines around one PEM block strictly, then decodes what stands between them.
 * ReadPemBlock narrows the text with two indices, checks both armour lines against them and hands
 * the body to DecodeBase64, whose answer it returns unchanged. An empty string means success at
 * both levels. The output vector is filled while decoding runs, so it counts only when the
 * returned reason is empty.
 */
#include "base/PemBlock.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Strict base64 with white space skipped: whole groups of four, padding only
// at the very end, no bits left over in a padded group.
std::string DecodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    std::string digits;
    for (const char c : text)
        if (!IsSpace(c))
            digits += c;
    if (digits.empty() || digits.size() % 4 != 0)
        return "base64 text that does not come in groups of four";
    // Counting stops at two, so a third "=" stays among the digits and is refused there as not
    // base64.
    std::size_t padding = 0;
    while (padding < 2 && digits[digits.size() - 1 - padding] == '=')
        ++padding;
    const std::size_t used = digits.size() - padding;
    std::uint32_t bits = 0;
    int bitCount = 0;
    bytes.clear();
    for (std::size_t i = 0; i < used; ++i) {
        const int value = Base64Value(digits[i]);
        if (value < 0)
            return "a character that is not base64";
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        // At most 6 bits wait here, so bits never holds more than 12. "TQ==" gives 19 and 16,
        // together 1232 in 12 bits: the byte 77 goes out and 4 zero bits remain. "TR==" would
        // leave a 1.
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    if (bits != 0)
        return "base64 padding with bits set";
    return {};
}

}

std::string ReadPemBlock(const std::string& text, const std::string& label, std::vector<std::uint8_t>& der)
{
    if (text.size() > kMaxPemText)
        return "a text longer than " + std::to_string(kMaxPemText) + " bytes";
    const std::string begin = "-----BEGIN " + label + "-----";
    const std::string end = "-----END " + label + "-----";
    std::size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsSpace(text[last - 1]))
        --last;
    if (text.compare(first, begin.size(), begin) != 0)
        return "no \"" + begin + "\" line at the start";
    // The length test must come first: it keeps the subtraction from wrapping and the two armour
    // lines from overlapping.
    if (last - first < begin.size() + end.size() || text.compare(last - end.size(), end.size(), end) != 0)
        return "no \"" + end + "\" line at the end";
    const std::size_t bodyStart = first + begin.size();
    const std::string body = text.substr(bodyStart, last - end.size() - bodyStart);
    // A body of white space alone passes here; DecodeBase64 refuses it for having no digits.
    if (body.empty() || !IsSpace(body.front()) || !IsSpace(body.back()))
        return "the armour lines share a line with the base64 text";
    return DecodeBase64(body, der);
}
