/*
 * Splits PEM text into its armoured blocks and decodes each one to bytes. One position moves
 * through the text: white space is skipped, a begin line must follow, the body runs to the next
 * end line, and the loop repeats until the text is used up. A refusal returns its reason at once
 * and may leave earlier blocks in the output, so the result counts only when the reason is empty.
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
    std::size_t padding = 0;
    // The check above guarantees at least four digits, so the index cannot underflow. A third '='
    // is not counted as padding and fails below as a non-base64 character.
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
        // For "TWE=", T (19) and W (22) make 1238 in 12 bits: byte 77 goes out and 6 remains in 4
        // bits. E (4) then makes 388 in 10 bits: byte 97 goes out and 0 remains.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // Full groups leave no bits, so this concerns padded ones: "TWF=" would leave 1 and is
    // refused, which gives each byte sequence a single accepted spelling.
    if (bits != 0)
        return "base64 padding with bits set";
    return {};
}

}

std::string ReadPemBlocks(const std::string& text, const std::string& label, std::size_t maxBlocks,
                          std::vector<std::vector<std::uint8_t>>& blocks)
{
    blocks.clear();
    if (text.size() > kMaxPemText)
        return "a text longer than " + std::to_string(kMaxPemText) + " bytes";
    const std::string begin = "-----BEGIN " + label + "-----";
    const std::string end = "-----END " + label + "-----";
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at == text.size() && !blocks.empty())
            return {};
        // Empty or blank text also arrives here, with at equal to the size; compare allows that
        // position and finds no match.
        if (text.compare(at, begin.size(), begin) != 0)
            return blocks.empty() ? "no \"" + begin + "\" line at the start"
                                  : "text after the \"" + end + "\" line";
        if (blocks.size() == maxBlocks)
            return "more than " + std::to_string(maxBlocks) + " \"" + begin + "\" blocks";
        const std::size_t bodyStart = at + begin.size();
        const std::size_t bodyEnd = text.find(end, bodyStart);
        if (bodyEnd == std::string::npos)
            return "no \"" + end + "\" line at the end";
        const std::string body = text.substr(bodyStart, bodyEnd - bodyStart);
        at = bodyEnd + end.size();
        // A body of one line break passes this test, and DecodeBase64 then refuses it for having
        // no digits.
        if (body.empty() || !IsSpace(body.front()) || !IsSpace(body.back()) ||
            (at < text.size() && !IsSpace(text[at])))
            return "the armour lines share a line with other text";
        std::vector<std::uint8_t> der;
        const std::string refusal = DecodeBase64(body, der);
        if (!refusal.empty())
            return refusal;
        blocks.push_back(std::move(der));
    }
}
