/*
 * Finds the Windows code page for an answer's text in two steps: CharsetOfContentType takes the
 * charset name out of the header, and CodePageOfCharset looks it up. A missing charset gives an
 * empty name and an unknown name gives 0, so the caller must handle 0 itself.
 */
#include "http/ContentCharset.h"

#include "base/AsciiText.h"

#include <cstddef>

std::string CharsetOfContentType(const std::string& contentType)
{
    // type/subtype *( ";" name "=" value ); the media type itself is skipped.
    std::size_t pos = contentType.find(';');
    while (pos != std::string::npos) {
        std::size_t next = contentType.find(';', pos + 1);
        // For "text/html; charset=UTF-8" pos is 9 and next is npos, so the parameter is "
        // charset=UTF-8" and the result "utf-8".
        std::string parameter = contentType.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        std::size_t equals = parameter.find('=');
        if (equals != std::string::npos && LowerAscii(TrimAsciiBlanks(parameter.substr(0, equals))) == "charset") {
            std::string value = TrimAsciiBlanks(parameter.substr(equals + 1));
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // The first charset parameter decides, even when its value is empty.
            return LowerAscii(TrimAsciiBlanks(value));
        }
        pos = next;
    }
    return std::string();
}

unsigned CodePageOfCharset(const std::string& name)
{
    std::string charset = LowerAscii(name);
    struct Alias {
        const char* name;
        unsigned codePage;
    };
    static const Alias aliases[] = {
        {"utf-8", 65001},      {"utf8", 65001},
        {"iso-8859-1", 28591}, {"iso8859-1", 28591}, {"iso_8859-1", 28591}, {"latin1", 28591}, {"latin-1", 28591},
        {"l1", 28591},
        {"us-ascii", 20127},   {"ascii", 20127},
    };
    for (const Alias& alias : aliases) {
        if (charset == alias.name)
            return alias.codePage;
    }
    // windows-1250 .. windows-1258, also spelt cp125x.
    for (const char* prefix : {"windows-125", "cp125"}) {
        std::string p(prefix);
        // "windows-1252" is the prefix plus one character, '2', which gives 1250 + 2 = 1252;
        // "windows-1259" fails the range and gives 0.
        if (charset.size() == p.size() + 1 && charset.compare(0, p.size(), p) == 0 && charset.back() >= '0' &&
            charset.back() <= '8')
            return 1250 + static_cast<unsigned>(charset.back() - '0');
    }
    return 0;
}
