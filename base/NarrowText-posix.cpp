#include "base/NarrowText.h"

// The native build stands in for a Western code page: ASCII passes, the rest
// is substituted.
std::string NarrowText(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}
