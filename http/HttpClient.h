#pragma once

#include "base/PlatformError.h"

#include <cstddef>
#include <memory>
#include <string>

// A failed request: network error, error status, a refused redirect, a body
// cut short, a transfer that stalled, or a request broken off by
// Disconnect(). Text the server chose (status text, header values) appears in
// it printable and cut short.
class HttpError : public PlatformError {
public:
    HttpError(const std::string& message, int status = 0) : PlatformError(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// What identifies the version of an answer's body, for asking later whether
// it changed: the ETag and Last-Modified headers as the server sent them.
// Empty when missing, or unfit to be sent back (too long, control
// characters).
struct HttpValidators {
    std::string etag;
    std::string lastModified;

    bool empty() const { return etag.empty() && lastModified.empty(); }
};

// What an answer's head tells of its body.
struct HttpHead {
    int status = 0;
    long long contentLength = -1;  // -1 when the answer gives none
    std::string contentRange;      // the raw Content-Range header, if any
    std::string contentType;       // the raw Content-Type header, if any
    HttpValidators validators;
};

// A text answer to a conditional GET.
struct HttpTextAnswer {
    // 304: the copy the validators came from is still current; text is empty.
    bool notModified = false;
    std::string text;
    // Those to send next time: the answer's own, or after a 304 the ones sent.
    HttpValidators validators;
};

// Where a response body goes, piece by piece, so that nothing holds a whole
// patch in memory. Begin() comes once, before the first byte.
class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;
    virtual void Begin(const HttpHead& head) = 0;
    virtual void Write(const char* data, std::size_t size) = 0;
};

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
