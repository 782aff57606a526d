#pragma once

#include "base/PlatformError.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// A failed request: network error, error status, a refused redirect, a body
// cut short, a transfer that stalled, or a request broken off by
// Disconnect(). Text the server chose (status text, header values) appears in
// it printable and cut short, as does the Retry-After header of a 429 or 503,
// by which a server sheds load.
class HttpError : public PlatformError {
public:
    HttpError(const std::string& message, int status = 0, std::string retryAfter = std::string())
        : PlatformError(message), status_(status), retryAfter_(std::move(retryAfter))
    {
    }
    int status() const { return status_; }
    const std::string& retryAfter() const { return retryAfter_; }

private:
    int status_;
    std::string retryAfter_;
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
    // The body as the server sent it, before any decoding: what a signature
    // is checked over.
    std::string bytes;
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

// The most a text answer (a feed, the game definitions) may hold: far above
// any real one, and small enough that a server cannot fill memory or disk
// with what should be a short text.
constexpr long long kMaxTextAnswerBytes = 2 * 1024 * 1024;

// The longest a text answer may take in all, however steadily it comes: a
// real feed arrives in seconds, and a server that drips one just fast enough
// for the pace rule would otherwise hold the service's one check cycle, and
// every other game's check, for hours.
constexpr unsigned long long kTextAnswerDeadlineMs = 5 * 60 * 1000;

// What one request asks for besides its address. Every request takes its
// own: nothing carries over from one request to the next.
struct HttpRequestOptions {
    // The Range header's value, for example "bytes=100-"; empty sends none.
    std::string range;
    // Sent as If-Range beside the range: a server whose copy is no longer
    // the one this validator names sends all of it (200) instead.
    std::string ifRange;
    // The validators of a kept copy (If-None-Match, If-Modified-Since): then,
    // and only then, a 304 is an answer, not an error.
    HttpValidators ifChanged;
    // Sends Cache-Control: max-age=0, so that a cache on the way asks the
    // server again instead of answering from its copy (a 304 from the
    // server stays as cheap). Feeds and their signatures, never patches,
    // which caches should keep serving.
    bool revalidate = false;
    // Text answers only: past this many bytes the answer fails.
    long long textLimit = kMaxTextAnswerBytes;
    // Text answers only: past this many milliseconds from the request's
    // start the answer fails. 0 leaves only the pace rule.
    unsigned long long textDeadlineMs = kTextAnswerDeadlineMs;
    // Bodies into a sink only (Get): the most they may take now, in bytes
    // per second (0: no limit), asked at their start and at most once a
    // second after, so that a limit that changes holds within a second.
    // Empty: no limit, at no cost. Time spent held back does not count
    // against the pace.
    std::function<long long()> rateLimit;
};

// The requests the deciding code makes, so that it can run against a fake.
// Statuses 200 and 206 succeed; anything else throws HttpError, as does a
// body shorter than its announced length.
class HttpRequests {
public:
    virtual ~HttpRequests() = default;

    // GET into a sink.
    virtual void Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options) = 0;
    // The same GET, of which only the answer's head is read.
    virtual HttpHead GetHead(const std::string& url, const HttpRequestOptions& options) = 0;
    // GET of a text, decoded by the answer's declared character set into the
    // system's 8-bit code page; nothing of a text over the limit is returned.
    virtual HttpTextAnswer GetText(const std::string& url, const HttpRequestOptions& options) = 0;
    // May be called from any thread: makes the running request, and every
    // later one, fail at once.
    virtual void Disconnect() = 0;
};
