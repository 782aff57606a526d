#pragma once

#include "http/HttpRequests.h"
#include "base/UniqueHandle.h"

#include <functional>
#include <string>

// HTTP client on WinHTTP. Every request takes its own options; the client
// keeps only what holds for all of them (user agent, Accept header, pace).
// Redirects are never followed: a 3xx answer fails like any other error
// status. A request that receives fewer than 1024 bytes (head and body) in
// 60 s fails, whatever WinHTTP's own time-outs do, and a text answer fails
// past its deadline.
class HttpClient : public HttpRequests {
public:
    HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Both throw HttpError on a value that would break the header lines.
    void SetUserAgent(const std::string& userAgent);
    // The Accept header of every request; empty sends none.
    void SetAccept(const std::string& accept);
    // The pace below which a request fails: at least minBytes every windowMs.
    void SetStallLimit(unsigned long long windowMs, long long minBytes);

    void Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options) override;
    // The body is left unread and the connection closed once the head is in.
    HttpHead GetHead(const std::string& url, const HttpRequestOptions& options) override;
    HttpTextAnswer GetText(const std::string& url, const HttpRequestOptions& options) override;
    void Disconnect() override;

private:
    // One GET: sent, its head read, then its body when a sink takes it (none:
    // the body stays unread), held to the rate limit when one is given. A
    // 304 has no body to read. A deadline of 0 leaves only the pace.
    HttpHead Run(const std::string& url, HttpBodySink* sink, const HttpRequestOptions& options,
                 unsigned long long deadlineMs, std::function<long long()> rateLimit);

    UniqueHandle disconnected_;
    std::string userAgent_;
    std::string accept_;
    unsigned long long stallWindowMs_ = 60 * 1000;
    long long stallMinBytes_ = 1024;
};
