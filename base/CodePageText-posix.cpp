#include "base/CodePageText.h"

// The native build stands in for a Western code page whatever the code page
// asked for: ASCII passes, the rest is substituted.

std::u16string WideText(const std::string& text, unsigned)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\xfffd';
    return wide;
}

std::string NarrowText(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}
