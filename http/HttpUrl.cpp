/*
 * Splits an address from left to right: the scheme sets the port and security, the authority
 * yields host and port, and the rest becomes the request path. Every refusal throws through
 * Refuse, so a caller never gets a half-filled result.
 */
#include "http/HttpUrl.h"

#include "http/HttpRequests.h"
#include "base/AsciiText.h"
#include "base/NumberText.h"
#include "base/PrintableText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

[[noreturn]] void Refuse(const std::string& url, const char* why)
{
    throw HttpError("Invalid URL " + PrintableExcerpt(url) + ": " + why);
}

bool HasScheme(std::string_view url, std::string_view scheme)
{
    return SameAsciiIgnoringCase(url.substr(0, scheme.size()), scheme);
}

}  // namespace

bool IsHttpsUrl(std::string_view url)
{
    return HasScheme(url, "https://");
}

HttpUrl HttpUrl::Parse(const std::string& url)
{
    HttpUrl result;
    std::size_t pos = 0;
    if (HasScheme(url, "http://")) {
        result.port = 80;
        pos = 7;
    } else if (IsHttpsUrl(url)) {
        result.port = 443;
        result.secure = true;
        pos = 8;
    } else {
        Refuse(url, "not an http or https address");
    }

    // The authority ends at the first of these, or at the end of the text when find_first_of gives
    // npos.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", pos), url.size());
    std::string authority = url.substr(pos, authorityEnd - pos);
    // The last @ counts: "user:pw@host:8080" leaves "host:8080", so the colon in the user part is
    // never taken for the port's.
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    // A colon inside brackets belongs to an IPv6 address, not to the port.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // "[::1]:8080" has its last colon after the bracket and so a port; in "[::1]" it lies before
    // the bracket and stays in the host.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string port = authority.substr(colon + 1);
        std::size_t digits = 0;
        std::int64_t number = 0;
        // A bare colon, as in "host:", keeps the scheme's port.
        if (!port.empty()) {
            if (!ReadDecimal(port, digits, number) || digits != port.size() || number < 1 || number > 65535)
                Refuse(url, "no usable port");
            result.port = static_cast<unsigned short>(number);
        }
        authority.erase(colon);
    }
    if (authority.empty())
        Refuse(url, "no host");
    // Without the cast, a byte from 0x80 up would be negative where char is signed, and be refused
    // as a control character.
    for (char c : authority)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            Refuse(url, "a blank or control character in the host");
    result.host = authority;

    result.path = url.substr(authorityEnd);
    result.path.erase(std::min(result.path.find('#'), result.path.size()));
    if (result.path.empty() || result.path.front() != '/')
        result.path.insert(0, "/");
    return result;
}
