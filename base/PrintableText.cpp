#include "base/PrintableText.h"

std::string PrintableText(const std::string& text)
{
    std::string printable = text;
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return printable;
}

std::string PrintableExcerpt(const std::string& text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return PrintableText(text);
    return PrintableText(text.substr(0, maxLength)) + "...";
}

std::string FittedText(const std::string& text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.substr(0, maxLength < 3 ? 0 : maxLength - 3) + "...";
}
