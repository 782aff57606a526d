/*
 * Runs each GET through one shared path, Run, and differs per call only in where the body goes and
 * which limits apply. Run opens a request tied to the client's event and a fresh pace, sends it,
 * reads the head and, given a sink, streams the body into it. GetText supplies a sink that gathers
 * the body in memory and then decodes it. The event is the state that Disconnect and the running
 * request share.
 */
#include "http/HttpClient.h"

#include "http/BodySizeLimit.h"
#include "http/ContentCharset.h"
#include "http/HttpUrl.h"
#include "http/RequestHeaders.h"
#include "http/TransferPace.h"
#include "http/WinHttpError.h"
#include "http/WinHttpRequest.h"
#include "base/CodePageText.h"

#include <windows.h>

#include <utility>

namespace {

// Limit_ is told of a piece before the piece is appended, so one it refuses by throwing never
// reaches body.
class TextSink : public HttpBodySink {
public:
    explicit TextSink(long long limit) : limit_(limit) {}
    void Begin(const HttpHead& head) override
    {
        limit_.Begin(head);
        contentType = head.contentType;
    }
    void Write(const char* data, std::size_t size) override
    {
        limit_.Received(size);
        body.append(data, size);
    }
    std::string contentType;
    std::string body;

private:
    BodySizeLimit limit_;
};

// The body in the system's code page; a charset we do not know, or none,
// leaves the bytes as they came.
std::string ToSystemCodePage(const std::string& body, const std::string& contentType)
{
    const unsigned codePage = CodePageOfCharset(CharsetOfContentType(contentType));
    if (codePage == 0 || codePage == GetACP())
        return body;
    // Goes by way of wide text: the bytes are read in the declared code page, then written in the
    // system's.
    return NarrowText(WideText(body, codePage));
}

}  // namespace

// Manual reset (TRUE) and unset at first: once Disconnect sets it, it stays set for later requests
// too.
HttpClient::HttpClient() : disconnected_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    if (!disconnected_)
        ThrowWinHttpError("Creating an event", GetLastError());
}

void HttpClient::SetUserAgent(const std::string& userAgent)
{
    // Checked before it is stored, so a refused value leaves the earlier one in force.
    CheckHeaderValue("User-Agent", userAgent);
    userAgent_ = userAgent;
}

void HttpClient::SetAccept(const std::string& accept)
{
    CheckHeaderValue("Accept", accept);
    accept_ = accept;
}

void HttpClient::SetStallLimit(unsigned long long windowMs, long long minBytes)
{
    stallWindowMs_ = windowMs;
    stallMinBytes_ = minBytes;
}

HttpHead HttpClient::Run(const std::string& url, HttpBodySink* sink, const HttpRequestOptions& options,
                         unsigned long long deadlineMs, std::function<long long()> rateLimit)
{
    // The pace's clock starts here, before Send, so time spent connecting counts against the
    // window and the deadline.
    WinHttpRequest request(url, disconnected_.get(),
                           TransferPace(stallWindowMs_, stallMinBytes_, GetTickCount64(), deadlineMs));
    // The arguments are worked out before Send runs, so a bad address or header value throws with
    // nothing sent.
    request.Send(HttpUrl::Parse(url), userAgent_, RequestHeaderLines(accept_, options));
    const HttpHead head = request.ReadHead(!options.ifChanged.empty());
    if (sink && head.status != 304) {
        sink->Begin(head);
        request.ReadBody(head, *sink, std::move(rateLimit));
    }
    return head;
}

void HttpClient::Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options)
{
    Run(url, &sink, options, 0, options.rateLimit);
}

HttpHead HttpClient::GetHead(const std::string& url, const HttpRequestOptions& options)
{
    return Run(url, nullptr, options, 0, nullptr);
}

HttpTextAnswer HttpClient::GetText(const std::string& url, const HttpRequestOptions& options)
{
    TextSink sink(options.textLimit);
    // Feeds and definitions are small and wanted at once: never held back.
    const HttpHead head = Run(url, &sink, options, options.textDeadlineMs, nullptr);
    HttpTextAnswer answer;
    if (head.status == 304) {
        answer.notModified = true;
        answer.validators = options.ifChanged;
        return answer;
    }
    answer.text = ToSystemCodePage(sink.body, sink.contentType);
    // Moved only after the decoding above has read it; the other order would decode an emptied
    // string.
    answer.bytes = std::move(sink.body);
    answer.validators = head.validators;
    return answer;
}

void HttpClient::Disconnect()
{
    SetEvent(disconnected_.get());
}
