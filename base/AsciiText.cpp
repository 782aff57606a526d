/*
 * Folds case and trims blanks byte by byte; the single-character LowerAscii is the one rule that
 * the in-place, copying and comparing forms share.
 */
#include "base/AsciiText.h"

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void LowerAsciiInPlace(std::string& text)
{
    for (char& c : text)
        c = LowerAscii(c);
}

std::string LowerAscii(std::string text)
{
    LowerAsciiInPlace(text);
    return text;
}

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::string_view::size_type i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string TrimAsciiBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // A non-blank exists here, so the backward search succeeds: " ab " has first 1 and last 2, and
    // 2 - 1 + 1 keeps two characters.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
