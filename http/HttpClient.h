#pragma once

#include "http/HttpRequests.h"

#include <memory>
#include <string>

// HTTP client on WinHTTP. Redirects are never followed: a 3xx answer fails
// like any other error status. Disconnect() may be called from any thread and
// makes a running request (and every later one) fail at once. A request that
// receives fewer than 1024 bytes (head and body) in 60 s fails, whatever
// WinHTTP's own time-outs do.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetUserAgent(const std::string& userAgent);
    // The client's own Range setting: the header's whole value, for example
    // "bytes=100-"; empty sends no Range header of its own. A custom "Range"
    // header takes its place when both are set.
    void SetRange(const std::string& range);
    // Custom request headers, sent with every request until cleared. Setting a
    // name again (in any letter case) replaces the earlier value. Throws
    // HttpError on a name or value that would break the header lines.
    void SetCustomHeader(const std::string& name, const std::string& value);
    void ClearCustomHeaders();
    // The pace below which a request fails: at least minBytes every windowMs.
    void SetStallLimit(unsigned long long windowMs, long long minBytes);

    // GET into a sink. Statuses 200 and 206 succeed; anything else throws, as
    // does a body shorter than its announced Content-Length.
    void Get(const std::string& url, HttpBodySink& sink);
    // The same GET, of which only the answer's head is read: the body is
    // left unread and the connection closed. Throws as Get does up to the
    // body.
    HttpHead GetHead(const std::string& url);
    // GET returning the body as text, decoded by the answer's declared
    // character set into the system's 8-bit code page. A body over
    // kMaxTextAnswerBytes (http/BodySizeLimit.h) fails, and nothing of it is
    // returned.
    std::string GetText(const std::string& url);
    // GetText, made conditional by the validators of a kept copy
    // (If-None-Match, If-Modified-Since): then, and only then, a 304 is an
    // answer, not an error. Empty validators send a plain GET.
    HttpTextAnswer GetTextIfChanged(const std::string& url, const HttpValidators& kept);

    void Disconnect();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
