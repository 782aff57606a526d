#pragma once

#include <string>
#include <string_view>

// An http or https address, split as a connection needs it.
struct HttpUrl {
    std::string host;
    unsigned short port = 0;
    // The path with its query, without the fragment: what the request line
    // names. "/" when the address has none.
    std::string path;
    bool secure = false;

    // Throws HttpError, naming the address, unless it is an absolute http or
    // https address with a host. The scheme's letter case does not matter; a
    // user name before the host is dropped; the port is the scheme's own
    // unless the address gives one from 1 to 65535.
    static HttpUrl Parse(const std::string& url);
};

// Whether the address begins with "https://", in any letter case.
bool IsHttpsUrl(std::string_view url);
