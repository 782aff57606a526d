/*
 * Measures the converted text with one system call and fills a string of that size with a second;
 * empty input, or a measurement that fails, gives an empty string.
 */
#include "base/NarrowText.h"

#include <windows.h>

std::string NarrowText(const std::u16string& text)
{
    if (text.empty())
        return std::string();
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}
