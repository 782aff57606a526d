#include "http/HttpUrl.h"

#include "http/HttpRequests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpUrl, SplitsAnAddressAsTheConnectionNeedsIt)
{
    struct Case {
        const char* url;
        const char* host;
        unsigned short port;
        const char* path;  // what the request line names
        bool secure;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/blob.bin", "127.0.0.1", 8080, "/blob.bin", false},
        {"http://patch.example/eu/rss/", "patch.example", 80, "/eu/rss/", false},
        {"https://localhost/feed", "localhost", 443, "/feed", true},
        {"HTTPS://Patch.Example:8443/a", "Patch.Example", 8443, "/a", true},
        {"http://patch.example", "patch.example", 80, "/", false},
        {"http://patch.example:/x", "patch.example", 80, "/x", false},       // an empty port is the scheme's
        {"http://patch.example/a/b.pkg?v=2&x=1", "patch.example", 80, "/a/b.pkg?v=2&x=1", false},
        {"http://patch.example/a#part", "patch.example", 80, "/a", false},  // the fragment stays with us
        {"http://patch.example?v=2", "patch.example", 80, "/?v=2", false},
        {"http://patch.example#x", "patch.example", 80, "/", false},
        {"http://user:secret@patch.example:81/a", "patch.example", 81, "/a", false},
        {"http://[::1]:8080/a", "[::1]", 8080, "/a", false},
        {"http://[::1]/a", "[::1]", 80, "/a", false},
        {"http://patch.example:65535/", "patch.example", 65535, "/", false},
        {"http://patch.example/caf\xe9 1.pkg", "patch.example", 80, "/caf\xe9 1.pkg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpUrl url = HttpUrl::Parse(c.url);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.secure, c.secure);
    }
}

TEST(HttpUrl, RefusesWhatNamesNoServerToAskOverHttp)
{
    const std::string cases[] = {
        "",
        "no url at all",
        "ftp://127.0.0.1/blob.bin",
        "file:///C:/Windows/win.ini",
        "http:/patch.example/",
        "//patch.example/",
        "http://",
        "http:///path",
        "http://:80/",
        "http://user@/",
        "http://patch.example:0/",
        "http://patch.example:65536/",
        "http://patch.example:99999999999999999999/",
        "http://patch.example:8o/",
        "http://patch.example:-1/",
        "http://patch.example:+80/",
        "http://patch example/",
        "http://patch.example\r\nX-Evil: 1/",
        std::string("http://patch.example\0.evil/", 27),
        "http://patch.example\x7f/",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        try {
            HttpUrl::Parse(url);
            ADD_FAILURE() << "accepted";
        } catch (const HttpError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Invalid URL ", 0), 0u) << message;
            EXPECT_EQ(message.find_first_of(std::string("\r\n\x7f\0", 4)), std::string::npos) << message;
        }
    }
}

}  // namespace
