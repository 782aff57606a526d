/*
 * Turns a hex table entry into bytes, so "0A ff" gives 10 and 255.
 */
#include "tests/support/HexBytes.h"

#include <stdexcept>

std::vector<std::uint8_t> HexBytes(const std::string& hex)
{
    std::string digits;
    for (const char c : hex)
        if (c != ' ')
            digits += c;
    // Checked before converting because stoul would accept "+1" and stop quietly after the 1 in
    // "1g".
    if (digits.size() % 2 != 0 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("not hex bytes: " + hex);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}
