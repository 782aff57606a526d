#include "http/WinHttpRequest.h"

#include "http/RequestHeaders.h"
#include "http/WinHttpError.h"
#include "base/CodePageText.h"
#include "base/NumberText.h"
#include "base/PrintableText.h"

#include <winhttp.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The most one read hands to the sink: large, so that each of WinHTTP's
// completions moves much data.
constexpr DWORD kReadSize = 1024 * 1024;

const char kDisconnected[] = "Transfer aborted: the client was disconnected";

// WinHTTP takes its texts as UTF-16, converted from the system's code page.
const wchar_t* WidePointer(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string QueryText(HINTERNET request, DWORD info)
{
    DWORD size = 0;
    if (WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                            WINHTTP_NO_HEADER_INDEX))
        return std::string();
    DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_HEADER_NOT_FOUND)
        return std::string();
    if (error != ERROR_INSUFFICIENT_BUFFER)
        ThrowWinHttpError("Reading the answer's headers", error);
    std::u16string value(size / sizeof(char16_t) + 1, u'\0');
    if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, &value[0], &size, WINHTTP_NO_HEADER_INDEX))
        ThrowWinHttpError("Reading the answer's headers", GetLastError());
    value.resize(size / sizeof(char16_t));
    return NarrowText(value);
}

// Text the server chose, as an error message quotes it.
std::string QueryExcerpt(HINTERNET request, DWORD info)
{
    return PrintableExcerpt(QueryText(request, info));
}

// Digits only: a sign, blanks or a number past 63 bits is no length.
long long ParseLength(const std::string& text)
{
    std::size_t pos = 0;
    std::int64_t value = 0;
    return ReadDecimal(text, pos, value) && pos == text.size() ? value : -1;
}

}  // namespace

WinHttpRequest::WinHttpRequest(std::string url, HANDLE disconnected, TransferPace pace)
    : url_(std::move(url)),
      disconnected_(disconnected),
      pace_(pace),
      entry_(WinHttpTransfers::Instance().Add()),
      transfer_(*entry_.second)
{
}

WinHttpRequest::~WinHttpRequest()
{
    // Each handle is closed before the one it was opened on, and the transfer
    // is let go last.
    request_.reset();
    connection_.reset();
    session_.reset();
    WinHttpTransfers::Instance().Release(entry_.first);
}

void WinHttpRequest::Send(const HttpUrl& target, const std::string& userAgent, const std::string& headerLines)
{
    if (Disconnected())
        throw HttpError(kDisconnected);
    const std::u16string agent = WideText(userAgent);
    const std::u16string host = WideText(target.host);
    const std::u16string path = WideText(target.path);
    const std::u16string headers = WideText(headerLines);

    session_.reset(WinHttpOpen(agent.empty() ? nullptr : WidePointer(agent), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session_)
        ThrowWinHttpError("Opening an HTTP session", GetLastError());
    // The handles opened on the session take these over.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(session_.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never)))
        ThrowWinHttpError("Refusing redirects", GetLastError());
    if (WinHttpSetStatusCallback(session_.get(), WinHttpTransfers::OnStatus,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                     WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
        ThrowWinHttpError("Installing the HTTP status callback", GetLastError());
    connection_.reset(WinHttpConnect(session_.get(), WidePointer(host), target.port, 0));
    if (!connection_)
        ThrowWinHttpError("Connecting to " + url_, GetLastError());
    request_.reset(WinHttpOpenRequest(connection_.get(), L"GET", WidePointer(path), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request_)
        ThrowWinHttpError("Opening a request for " + url_, GetLastError());
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof(noRedirects)))
        ThrowWinHttpError("Refusing redirects", GetLastError());

    Await("Sending the request for " + url_, [&] {
        return WinHttpSendRequest(request_.get(),
                                  headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : WidePointer(headers),
                                  static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, entry_.first);
    });
    Await("Waiting for the answer to " + url_, [&] { return WinHttpReceiveResponse(request_.get(), nullptr); });
}

HttpHead WinHttpRequest::ReadHead(bool conditional)
{
    const HINTERNET request = request_.get();
    HttpHead head;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        ThrowWinHttpError("Reading the answer's status", GetLastError());
    head.status = static_cast<int>(status);
    if (status == 304 && conditional)
        return head;
    if (status != 200 && status != 206) {
        std::string message = QueryExcerpt(request, WINHTTP_QUERY_VERSION) + " " + std::to_string(status) + " " +
                              QueryExcerpt(request, WINHTTP_QUERY_STATUS_TEXT);
        if (status >= 300 && status < 400) {
            std::string location = QueryExcerpt(request, WINHTTP_QUERY_LOCATION);
            message += location.empty() ? ", redirect not followed" : ", redirect to " + location + " not followed";
        }
        const bool mayAskForTime = status == 429 || status == 503;
        throw HttpError(message, head.status,
                        mayAskForTime ? QueryExcerpt(request, WINHTTP_QUERY_RETRY_AFTER) : std::string());
    }
    head.contentLength = ParseLength(QueryText(request, WINHTTP_QUERY_CONTENT_LENGTH));
    head.contentRange = QueryText(request, WINHTTP_QUERY_CONTENT_RANGE);
    head.contentType = QueryText(request, WINHTTP_QUERY_CONTENT_TYPE);
    head.validators.etag = ValidatorToKeep(QueryText(request, WINHTTP_QUERY_ETAG));
    head.validators.lastModified = ValidatorToKeep(QueryText(request, WINHTTP_QUERY_LAST_MODIFIED));
    return head;
}

void WinHttpRequest::ReadBody(const HttpHead& head, HttpBodySink& sink, std::function<long long()> rateLimit)
{
    RateLimit limit(std::move(rateLimit), GetTickCount64());
    const HINTERNET request = request_.get();
    // A small answer (a feed) needs no large buffers; a patch gets them.
    const DWORD bufferSize = head.contentLength >= 0 && head.contentLength < kReadSize
                                 ? static_cast<DWORD>(head.contentLength) + 1
                                 : kReadSize;
    transfer_.buffered.resize(bufferSize);
    transfer_.large[0].resize(bufferSize);
    transfer_.large[1].resize(bufferSize);
    const std::string receiving = "Receiving " + url_;
    long long received = 0;
    auto write = [&](const std::vector<char>& buffer, DWORD count) {
        if (count > 0)
            sink.Write(buffer.data(), count);
        received += count;
    };
    int next = 0;
    DWORD unwritten = 0;  // the last large read's bytes, in large[1 - next]
    for (;;) {
        // Under a limit no read is in flight here, and each takes a small
        // part of a second's worth.
        DWORD readSize = bufferSize;
        if (limit.Limited()) {
            HoldToRate(limit, received + unwritten);
            readSize = limit.ReadSize(bufferSize);
        }
        // Wine's WinHTTP runs a read on the caller's thread while it has
        // data buffered, and then blocks there, out of Disconnect's reach,
        // until the rest arrives. So what it has buffered is taken at its
        // exact size...
        DWORD bufferedSize = Await(receiving, [&] { return WinHttpQueryDataAvailable(request, nullptr); });
        DWORD bufferedRead = 0;
        if (bufferedSize > 0) {
            bufferedRead = Await(receiving, [&] {
                return WinHttpReadData(request, transfer_.buffered.data(),
                                       bufferedSize < readSize ? bufferedSize : readSize, nullptr);
            });
        }
        // ...and the large read that follows finds nothing buffered, so it
        // runs on WinHTTP's own thread while this one writes what came
        // before it.
        bool ended = bufferedRead == 0;
        bool large = !ended && bufferedSize <= readSize;
        if (large) {
            Start(receiving,
                  [&] { return WinHttpReadData(request, transfer_.large[next].data(), readSize, nullptr); });
        }
        write(transfer_.large[1 - next], unwritten);
        write(transfer_.buffered, bufferedRead);
        unwritten = 0;
        if (ended)
            break;
        if (large) {
            unwritten = Finish(receiving);
            next = 1 - next;
            if (unwritten == 0)
                break;
        }
    }
    // WinHTTP may report a body cut short as a normal end.
    if (head.contentLength >= 0 && received < head.contentLength)
        throw HttpError("Connection closed after " + std::to_string(received) + " of " +
                            std::to_string(head.contentLength) + " bytes",
                        head.status);
}

void WinHttpRequest::HoldToRate(RateLimit& limit, long long received)
{
    const ULONGLONG start = GetTickCount64();
    const unsigned long long wait = limit.WaitMs(received, start);
    if (wait == 0)
        return;
    const DWORD woken =
        WaitForSingleObject(disconnected_, static_cast<DWORD>(std::min<unsigned long long>(wait, INFINITE - 1)));
    if (woken == WAIT_OBJECT_0)
        throw HttpError(kDisconnected);
    if (woken != WAIT_TIMEOUT)
        ThrowWinHttpError("Waiting for the rate limit", GetLastError());
    pace_.Excuse(GetTickCount64() - start);
}

bool WinHttpRequest::Disconnected() const
{
    return WaitForSingleObject(disconnected_, 0) == WAIT_OBJECT_0;
}

DWORD WinHttpRequest::Await(const std::string& what, const std::function<BOOL()>& start)
{
    Start(what, start);
    return Finish(what);
}

void WinHttpRequest::Start(const std::string& what, const std::function<BOOL()>& start)
{
    WinHttpTransfers& table = WinHttpTransfers::Instance();
    table.StartStep(transfer_);
    if (!start()) {
        DWORD error = GetLastError();
        table.StepNotStarted(transfer_);
        ThrowWinHttpError(what, error);
    }
}

// Waits for the step, but never past the end of the pace's window: a request
// that falls below the pace fails, its step left to WinHTTP as after a
// disconnect.
DWORD WinHttpRequest::Finish(const std::string& what)
{
    WinHttpTransfers& table = WinHttpTransfers::Instance();
    bool signalled = false;
    bool pending = table.StepPending(transfer_, signalled);
    while (pending) {
        HANDLE waits[] = {disconnected_, transfer_.stepDone.get()};
        const DWORD left =
            static_cast<DWORD>(std::min<unsigned long long>(pace_.MsLeft(GetTickCount64()), INFINITE - 1));
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, left);
        if (woken == WAIT_OBJECT_0)
            throw HttpError(kDisconnected);
        if (woken == WAIT_OBJECT_0 + 1)
            break;
        if (woken != WAIT_TIMEOUT)
            ThrowWinHttpError("Waiting for the server", GetLastError());
        if (pace_.Stalled(GetTickCount64(), table.Received(transfer_)))
            throw HttpError(what + ": " + pace_.StallText());
        pending = table.StepPending(transfer_, signalled);
    }
    if (!pending && signalled) {
        // Ended on another thread before we looked: take back the wake-up so
        // that the next step waits for its own.
        WaitForSingleObject(transfer_.stepDone.get(), 0);
    }
    // Steps that end at once never wait: look at the disconnect, too.
    if (Disconnected())
        throw HttpError(kDisconnected);
    const std::pair<DWORD, DWORD> result = table.StepResult(transfer_);
    if (result.first)
        ThrowWinHttpError(what, result.first);
    return result.second;
}
