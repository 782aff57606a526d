/*
 * Parses decimal text under two policies: ReadNumber and ReadNumber64 hold an outgrown value at
 * the nearest bound, while ReadDecimal refuses it and reports how far it got through pos.
 */
#include "base/NumberText.h"

#include <algorithm>
#include <limits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}

std::int32_t ReadNumber(const char* text)
{
    // Narrowed only after the 64-bit read, so "3000000000" gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ReadNumber64(text), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t ReadNumber64(const char* text)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulating past the 64-bit range is pointless; stop just beyond it,
    // before the unsigned sum could wrap.
    const std::uint64_t lowest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    std::uint64_t magnitude = 0;
    // Once magnitude passes a tenth of lowest, a further digit sets it to lowest, where it stays
    // for the remaining digits.
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude <= lowest / 10 ? magnitude * 10 + static_cast<std::uint64_t>(*p - '0') : lowest;
    // The minimum is returned by name, since its magnitude, 2^63, does not fit the signed type to
    // be negated.
    if (negative)
        return magnitude >= lowest ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude >= lowest ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

bool ReadDecimal(const std::string& text, std::size_t& pos, std::int64_t& value)
{
    const std::size_t begin = pos;
    value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        // Tested before multiplying: 922337203685477580 accepts a following 7 but not an 8. On
        // refusal pos stays at the digit that did not fit.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return pos > begin;
}
