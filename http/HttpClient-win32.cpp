#include "http/HttpClient.h"

#include "http/BodySizeLimit.h"
#include "http/ContentCharset.h"
#include "http/TransferPace.h"
#include "base/AsciiText.h"
#include "base/NumberText.h"
#include "base/PrintableText.h"
#include "win32/UniqueHandle.h"
#include "win32/Win32ErrorText.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The most one read hands to the sink: large, so that each of WinHTTP's
// completions moves much data.
constexpr DWORD kReadSize = 1024 * 1024;

const char kDisconnected[] = "Transfer aborted: the client was disconnected";

// A validator longer than this is not kept to be sent back.
constexpr std::size_t kMaxValidatorLength = 1024;

std::string ErrorText(DWORD error)
{
    // WinHTTP's own codes have their texts in its module.
    const bool winhttpCode = error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST;
    std::string message = Win32ErrorText(error, winhttpCode ? GetModuleHandleA("winhttp.dll") : nullptr);
    // Our own words follow it: without its closing full stop.
    message.erase(message.find_last_not_of("\r\n .") + 1);
    std::string code = "error " + std::to_string(error);
    return message.empty() ? code : message + " (" + code + ")";
}

[[noreturn]] void ThrowCallFailed(const std::string& what, DWORD error)
{
    throw HttpError(what + ": " + ErrorText(error));
}

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    if (text.size() > INT_MAX)
        throw HttpError("Text too long to convert");
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        ThrowCallFailed("Cannot decode text from code page " + std::to_string(codePage), GetLastError());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
    return wide;
}

std::string ToAnsi(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    if (wide.size() > INT_MAX)
        throw HttpError("Text too long to convert");
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        ThrowCallFailed("Cannot encode text in the system code page", GetLastError());
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, &text[0], length, nullptr, nullptr);
    return text;
}

// What one request shares with WinHTTP's status callback. It lives in the
// table below rather than in the request's stack frame: a request broken off
// by Disconnect leaves WinHTTP with a step that may still complete later (or,
// under Wine, never), writing into this buffer and calling back; and Wine
// announces no closing handle that could tell us when that is over.
struct Transfer {
    UniqueHandle stepDone{CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    DWORD thread = GetCurrentThreadId();  // the request's own thread
    // What WinHTTP has buffered, taken at its exact size, and two large
    // buffers: one is filled while the other is written.
    std::vector<char> buffered;
    std::vector<char> large[2];
    bool pending = false;    // a step is under way inside WinHTTP
    bool signalled = false;  // its end was reported from another thread
    bool abandoned = false;  // the request has gone; free this when the step ends
    DWORD error = 0;
    DWORD bytes = 0;
    // What came from the network so far, head and body, as WinHTTP receives
    // it: its reads may wait to fill a buffer long after the first bytes.
    long long received = 0;
};

// The callback finds a transfer by number, so a late or unexpected callback
// for a transfer that is gone finds nothing instead of freed memory.
class TransferTable {
public:
    // Never destroyed: a stray callback may come while the process exits.
    static TransferTable& Instance()
    {
        static TransferTable* table = new TransferTable;
        return *table;
    }

    DWORD_PTR Add(std::shared_ptr<Transfer> transfer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        DWORD_PTR id = ++lastId_;
        transfers_.emplace(id, std::move(transfer));
        return id;
    }

    void StartStep(Transfer& transfer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        transfer.pending = true;
        transfer.signalled = false;
        transfer.error = 0;
        transfer.bytes = 0;
    }

    bool StepPending(const Transfer& transfer, bool& signalled)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled = transfer.signalled;
        return transfer.pending;
    }

    void StepNotStarted(Transfer& transfer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        transfer.pending = false;
    }

    std::pair<DWORD, DWORD> StepResult(const Transfer& transfer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return {transfer.error, transfer.bytes};
    }

    long long Received(const Transfer& transfer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return transfer.received;
    }

    // From WinHTTP's callback, on whatever thread it runs.
    void Report(DWORD_PTR id, DWORD status, const void* info, DWORD length)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return;
        Transfer& transfer = *it->second;
        if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
            if (transfer.abandoned)
                transfers_.erase(it);
            return;
        }
        if (status == WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED) {
            if (info && length >= sizeof(DWORD))
                transfer.received += *static_cast<const DWORD*>(info);
            return;
        }
        if (!transfer.pending)
            return;
        switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            transfer.bytes = length;
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            transfer.bytes = info && length >= sizeof(DWORD) ? *static_cast<const DWORD*>(info) : 0;
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
            DWORD error = info ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError : 0;
            transfer.error = error ? error : ERROR_WINHTTP_INTERNAL_ERROR;
            break;
        }
        default:
            return;
        }
        transfer.pending = false;
        if (transfer.abandoned) {
            transfers_.erase(it);
        } else if (GetCurrentThreadId() != transfer.thread) {
            // A step that ends inside the call that started it needs no
            // wake-up: the request's thread looks before it waits.
            transfer.signalled = true;
            SetEvent(transfer.stepDone.get());
        }
    }

    // The request is over: free its transfer now, or once WinHTTP is done
    // with it.
    void Release(DWORD_PTR id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = transfers_.find(id);
        if (it == transfers_.end())
            return;
        if (it->second->pending)
            it->second->abandoned = true;
        else
            transfers_.erase(it);
    }

private:
    std::mutex mutex_;
    std::map<DWORD_PTR, std::shared_ptr<Transfer>> transfers_;
    DWORD_PTR lastId_ = 0;
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    try {
        TransferTable::Instance().Report(context, status, info, length);
    } catch (...) {
        // Nothing may escape into WinHTTP; the request's own wait still ends
        // on Disconnect.
    }
}

class TransferRelease {
public:
    explicit TransferRelease(DWORD_PTR id) : id_(id) {}
    ~TransferRelease() { TransferTable::Instance().Release(id_); }
    TransferRelease(const TransferRelease&) = delete;
    TransferRelease& operator=(const TransferRelease&) = delete;

private:
    DWORD_PTR id_;
};

struct Url {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // with the query, without a fragment
    bool secure = false;
};

Url CrackUrl(const std::string& url)
{
    std::wstring wide = Widen(url, CP_ACP);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
        ThrowCallFailed("Invalid URL " + url, GetLastError());
    if (parts.dwHostNameLength == 0)
        throw HttpError("Invalid URL " + url + ": no host");
    Url result;
    result.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    result.port = parts.nPort;
    result.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    // The query follows the path in the same string.
    if (parts.lpszUrlPath)
        result.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength + parts.dwExtraInfoLength);
    result.path = result.path.substr(0, result.path.find(L'#'));
    if (result.path.empty())
        result.path = L"/";
    return result;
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
        ThrowCallFailed("Reading the answer's headers", error);
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, &value[0], &size, WINHTTP_NO_HEADER_INDEX))
        ThrowCallFailed("Reading the answer's headers", GetLastError());
    value.resize(size / sizeof(wchar_t));
    return ToAnsi(value);
}

// Digits only: a sign, blanks or a number past 63 bits is no length.
long long ParseLength(const std::string& text)
{
    std::size_t pos = 0;
    std::int64_t value = 0;
    return ReadDecimal(text, pos, value) && pos == text.size() ? value : -1;
}

bool HeaderTextIsSafe(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

std::string Validator(const std::string& value)
{
    return value.size() <= kMaxValidatorLength && PrintableText(value) == value ? value : std::string();
}

// Text the server chose, as an error message quotes it.
std::string QueryExcerpt(HINTERNET request, DWORD info)
{
    return PrintableExcerpt(QueryText(request, info));
}

class TextSink : public HttpBodySink {
public:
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
    UINT codePage = CodePageOfCharset(CharsetOfContentType(contentType));
    if (codePage == 0 || codePage == GetACP())
        return body;
    return ToAnsi(Widen(body, codePage));
}

// A GET's three WinHTTP handles, each opened on the one before and closed in
// reverse order.
class GetRequest {
public:
    GetRequest(const std::wstring& agent, const Url& target, const std::string& url)
        : session_(OpenSession(agent)),
          connection_(ConnectSession(session_.get(), target, url)),
          request_(WinHttpOpenRequest(connection_.get(), L"GET", target.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0))
    {
        if (!request_)
            ThrowCallFailed("Opening a request for " + url, GetLastError());
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        if (!WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof(noRedirects)))
            ThrowCallFailed("Refusing redirects", GetLastError());
    }
    GetRequest(const GetRequest&) = delete;
    GetRequest& operator=(const GetRequest&) = delete;

    HINTERNET get() const { return request_.get(); }

private:
    static HINTERNET OpenSession(const std::wstring& agent)
    {
        HINTERNET session = WinHttpOpen(agent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (!session)
            ThrowCallFailed("Opening an HTTP session", GetLastError());
        return session;
    }

    // Gives the session what the handles opened on it take over (no
    // redirects, our status callback), then connects.
    static HINTERNET ConnectSession(HINTERNET session, const Url& target, const std::string& url)
    {
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        if (!WinHttpSetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never)))
            ThrowCallFailed("Refusing redirects", GetLastError());
        if (WinHttpSetStatusCallback(session, OnStatus,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                         WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK)
            ThrowCallFailed("Installing the HTTP status callback", GetLastError());
        HINTERNET connection = WinHttpConnect(session, target.host.c_str(), target.port, 0);
        if (!connection)
            ThrowCallFailed("Connecting to " + url, GetLastError());
        return connection;
    }

    InternetHandle session_;
    InternetHandle connection_;
    InternetHandle request_;
};

std::shared_ptr<Transfer> NewTransfer()
{
    auto transfer = std::make_shared<Transfer>();
    if (!transfer->stepDone)
        ThrowCallFailed("Creating an event", GetLastError());
    return transfer;
}

// The answer's head. Only 200 and 206 bring what was asked for, and 304 when
// the request asked whether a copy changed: any other status, a redirect
// among them, fails with the answer's status line.
HttpHead ReadHead(HINTERNET request, bool conditional)
{
    HttpHead head;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        ThrowCallFailed("Reading the answer's status", GetLastError());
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
        throw HttpError(message, head.status);
    }
    head.contentLength = ParseLength(QueryText(request, WINHTTP_QUERY_CONTENT_LENGTH));
    head.contentRange = QueryText(request, WINHTTP_QUERY_CONTENT_RANGE);
    head.contentType = QueryText(request, WINHTTP_QUERY_CONTENT_TYPE);
    head.validators.etag = Validator(QueryText(request, WINHTTP_QUERY_ETAG));
    head.validators.lastModified = Validator(QueryText(request, WINHTTP_QUERY_LAST_MODIFIED));
    return head;
}

}  // namespace

struct HttpClient::Impl {
    UniqueHandle disconnected{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> disconnectRequested{false};
    std::string userAgent;
    std::string range;
    std::vector<std::pair<std::string, std::string>> headers;
    unsigned long long stallWindowMs = 60 * 1000;
    long long stallMinBytes = 1024;

    // Starts one asynchronous step and waits until WinHTTP reports its end or
    // the client is disconnected. Returns the byte count the step reported.
    DWORD Await(Transfer& transfer, TransferPace& pace, const std::string& what, const std::function<BOOL()>& start)
    {
        Start(transfer, what, start);
        return Finish(transfer, pace, what);
    }

    void Start(Transfer& transfer, const std::string& what, const std::function<BOOL()>& start)
    {
        TransferTable& table = TransferTable::Instance();
        table.StartStep(transfer);
        if (!start()) {
            DWORD error = GetLastError();
            table.StepNotStarted(transfer);
            ThrowCallFailed(what, error);
        }
    }

    // Waits for the step, but never past the end of the pace's window: a
    // request that falls below the pace fails, its step left to WinHTTP as
    // after a disconnect.
    DWORD Finish(Transfer& transfer, TransferPace& pace, const std::string& what)
    {
        TransferTable& table = TransferTable::Instance();
        bool signalled = false;
        bool pending = table.StepPending(transfer, signalled);
        while (pending) {
            HANDLE waits[] = {disconnected.get(), transfer.stepDone.get()};
            const DWORD left =
                static_cast<DWORD>(std::min<unsigned long long>(pace.MsLeft(GetTickCount64()), INFINITE - 1));
            const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, left);
            if (woken == WAIT_OBJECT_0)
                throw HttpError(kDisconnected);
            if (woken == WAIT_OBJECT_0 + 1)
                break;
            if (woken != WAIT_TIMEOUT)
                ThrowCallFailed("Waiting for the server", GetLastError());
            if (pace.Stalled(GetTickCount64(), table.Received(transfer)))
                throw HttpError(what + ": " + pace.StallText());
            pending = table.StepPending(transfer, signalled);
        }
        if (!pending && signalled) {
            // Ended on another thread before we looked: take back the wake-up
            // so that the next step waits for its own.
            WaitForSingleObject(transfer.stepDone.get(), 0);
        }
        // Steps that end at once never wait: look at the flag, too.
        if (disconnectRequested.load())
            throw HttpError(kDisconnected);
        std::pair<DWORD, DWORD> result = table.StepResult(transfer);
        if (result.first)
            ThrowCallFailed(what, result.first);
        return result.second;
    }

    // The custom headers and the client's Range, then those of this request
    // alone.
    std::wstring RequestHeaders(const std::string& ownHeaders) const
    {
        std::string text;
        bool customRange = false;
        for (const auto& header : headers) {
            text += header.first + ": " + header.second + "\r\n";
            customRange = customRange || SameAsciiIgnoringCase(header.first, "range");
        }
        if (!range.empty() && !customRange)
            text += "Range: " + range + "\r\n";
        return Widen(text + ownHeaders, CP_ACP);
    }

    // Sends the request and waits until the answer's head has arrived.
    void Send(Transfer& transfer, TransferPace& pace, DWORD_PTR id, HINTERNET request,
              const std::wstring& requestHeaders, const std::string& url)
    {
        Await(transfer, pace, "Sending the request for " + url, [&] {
            return WinHttpSendRequest(request, requestHeaders.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS
                                                                      : requestHeaders.c_str(),
                                      static_cast<DWORD>(requestHeaders.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, id);
        });
        Await(transfer, pace, "Waiting for the answer to " + url,
              [&] { return WinHttpReceiveResponse(request, nullptr); });
    }

    // Streams the body into the sink, and fails when it ends short of the
    // length its head announced.
    void ReadBody(Transfer& transfer, TransferPace& pace, HINTERNET request, const std::string& url,
                  const HttpHead& head, HttpBodySink& sink)
    {
        // A small answer (a feed) needs no large buffers; a patch gets them.
        const DWORD bufferSize = head.contentLength >= 0 && head.contentLength < kReadSize
                                     ? static_cast<DWORD>(head.contentLength) + 1
                                     : kReadSize;
        transfer.buffered.resize(bufferSize);
        transfer.large[0].resize(bufferSize);
        transfer.large[1].resize(bufferSize);
        const std::string receiving = "Receiving " + url;
        long long received = 0;
        auto write = [&](const std::vector<char>& buffer, DWORD count) {
            if (count > 0)
                sink.Write(buffer.data(), count);
            received += count;
        };
        int next = 0;
        DWORD unwritten = 0;  // the last large read's bytes, in large[1 - next]
        for (;;) {
            // Wine's WinHTTP runs a read on the caller's thread while it has
            // data buffered, and then blocks there, out of Disconnect's reach,
            // until the rest arrives. So what it has buffered is taken at its
            // exact size...
            DWORD bufferedSize =
                Await(transfer, pace, receiving, [&] { return WinHttpQueryDataAvailable(request, nullptr); });
            DWORD bufferedRead = 0;
            if (bufferedSize > 0) {
                bufferedRead = Await(transfer, pace, receiving, [&] {
                    return WinHttpReadData(request, transfer.buffered.data(),
                                           bufferedSize < bufferSize ? bufferedSize : bufferSize, nullptr);
                });
            }
            // ...and the large read that follows finds nothing buffered, so it
            // runs on WinHTTP's own thread while this one writes what came
            // before it.
            bool ended = bufferedRead == 0;
            bool large = !ended && bufferedSize <= bufferSize;
            if (large) {
                Start(transfer, receiving, [&] {
                    return WinHttpReadData(request, transfer.large[next].data(), bufferSize, nullptr);
                });
            }
            write(transfer.large[1 - next], unwritten);
            write(transfer.buffered, bufferedRead);
            unwritten = 0;
            if (ended)
                break;
            if (large) {
                unwritten = Finish(transfer, pace, receiving);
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

    // One GET: opened and sent, its head read, then its body when a sink
    // takes it (none: the body stays unread). Validators make it conditional;
    // a 304 then has no body to read.
    HttpHead Run(const std::string& url, HttpBodySink* sink, const HttpValidators& kept = HttpValidators())
    {
        if (disconnectRequested.load())
            throw HttpError(kDisconnected);
        const Url target = CrackUrl(url);
        const std::wstring agent = Widen(userAgent, CP_ACP);
        const std::wstring requestHeaders = RequestHeaders(ConditionalHeaders(kept));
        TransferPace pace(stallWindowMs, stallMinBytes, GetTickCount64());

        const std::shared_ptr<Transfer> transfer = NewTransfer();
        const DWORD_PTR id = TransferTable::Instance().Add(transfer);
        const TransferRelease release(id);
        const GetRequest request(agent, target, url);
        Send(*transfer, pace, id, request.get(), requestHeaders, url);

        const HttpHead head = ReadHead(request.get(), !kept.empty());
        if (sink && head.status != 304) {
            sink->Begin(head);
            ReadBody(*transfer, pace, request.get(), url, head, *sink);
        }
        return head;
    }

    static std::string ConditionalHeaders(const HttpValidators& kept)
    {
        std::string text;
        if (!kept.etag.empty())
            text += "If-None-Match: " + kept.etag + "\r\n";
        if (!kept.lastModified.empty())
            text += "If-Modified-Since: " + kept.lastModified + "\r\n";
        if (!HeaderTextIsSafe(kept.etag) || !HeaderTextIsSafe(kept.lastModified))
            throw HttpError("Invalid validators");
        return text;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>())
{
    if (!impl_->disconnected)
        ThrowCallFailed("Creating an event", GetLastError());
}

HttpClient::~HttpClient() = default;

void HttpClient::SetUserAgent(const std::string& userAgent)
{
    if (!HeaderTextIsSafe(userAgent))
        throw HttpError("Invalid User-Agent");
    impl_->userAgent = userAgent;
}

void HttpClient::SetRange(const std::string& range)
{
    if (!HeaderTextIsSafe(range))
        throw HttpError("Invalid Range");
    impl_->range = range;
}

void HttpClient::SetCustomHeader(const std::string& name, const std::string& value)
{
    if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos || !HeaderTextIsSafe(value))
        throw HttpError("Invalid request header " + name);
    for (auto& header : impl_->headers) {
        if (SameAsciiIgnoringCase(header.first, name)) {
            header = {name, value};
            return;
        }
    }
    impl_->headers.emplace_back(name, value);
}

void HttpClient::ClearCustomHeaders()
{
    impl_->headers.clear();
}

void HttpClient::SetStallLimit(unsigned long long windowMs, long long minBytes)
{
    impl_->stallWindowMs = windowMs;
    impl_->stallMinBytes = minBytes;
}

void HttpClient::Get(const std::string& url, HttpBodySink& sink)
{
    impl_->Run(url, &sink);
}

HttpHead HttpClient::GetHead(const std::string& url)
{
    return impl_->Run(url, nullptr);
}

std::string HttpClient::GetText(const std::string& url)
{
    TextSink sink;
    impl_->Run(url, &sink);
    return ToSystemCodePage(sink.body, sink.contentType);
}

HttpTextAnswer HttpClient::GetTextIfChanged(const std::string& url, const HttpValidators& kept)
{
    TextSink sink;
    const HttpHead head = impl_->Run(url, &sink, kept);
    HttpTextAnswer answer;
    if (head.status == 304) {
        answer.notModified = true;
        answer.validators = kept;
        return answer;
    }
    answer.text = ToSystemCodePage(sink.body, sink.contentType);
    answer.validators = head.validators;
    return answer;
}

void HttpClient::Disconnect()
{
    impl_->disconnectRequested.store(true);
    SetEvent(impl_->disconnected.get());
}
