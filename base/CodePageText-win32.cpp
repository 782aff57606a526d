/*
 * Converts in two passes through the system's converters: a first call measures the result, a
 * second fills a string of exactly that size. CheckedLength guards both directions because the
 * system counts in int, and a measuring call that yields nothing ends in a PlatformError.
 */
#include "base/CodePageText.h"

#include "base/PlatformError.h"

#include <windows.h>

#include <climits>

namespace {

int CheckedLength(std::size_t size)
{
    if (size > INT_MAX)
        throw PlatformError("Text too long to convert");
    return static_cast<int>(size);
}

// The system's error code in decimal: its text needs a conversion itself.
[[noreturn]] void ThrowConversionFailed(const std::string& what, DWORD error)
{
    throw PlatformError(what + " (error " + std::to_string(error) + ")");
}

}  // namespace

std::u16string WideText(const std::string& text, unsigned codePage)
{
    // The system call treats a zero length as an error, so empty text is answered before it.
    if (text.empty())
        return std::u16string();
    const int size = CheckedLength(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        ThrowConversionFailed("Cannot decode text from code page " + std::to_string(codePage), GetLastError());
    // The length was given explicitly, so the count holds no terminator and the string needs no
    // trimming afterwards.
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, reinterpret_cast<wchar_t*>(&wide[0]), length);
    return wide;
}

std::string NarrowText(const std::u16string& text)
{
    if (text.empty())
        return std::string();
    // wchar_t is 16 bits on Windows, so the units pass without a copy.
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = CheckedLength(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        ThrowConversionFailed("Cannot encode text in the system code page", GetLastError());
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}
