#pragma once

#include "http/HttpRequests.h"
#include "http/HttpUrl.h"
#include "http/RateLimit.h"
#include "http/TransferPace.h"
#include "http/WinHttpTransfers.h"
#include "base/UniqueHandle.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

// One GET on WinHTTP's asynchronous mode, with its session, connection and
// request handles. Our thread never blocks inside WinHTTP (under Wine a
// blocked call cannot be broken off): each step is started, then waited for
// on our own events, so that the client's disconnect ends the wait at once,
// and never past the end of the pace's window, so that a request that falls
// below the pace fails. Redirects are refused.
class WinHttpRequest {
public:
    // disconnected: a manual-reset event; once it is set every step fails.
    WinHttpRequest(std::string url, HANDLE disconnected, TransferPace pace);
    ~WinHttpRequest();
    WinHttpRequest(const WinHttpRequest&) = delete;
    WinHttpRequest& operator=(const WinHttpRequest&) = delete;

    // Opens the handles, sends the request with its extra header lines and
    // waits until the answer's head has arrived.
    void Send(const HttpUrl& target, const std::string& userAgent, const std::string& headerLines);
    // The answer's head. Only 200 and 206 bring what was asked for, and 304
    // when the request asked whether a copy changed: any other status, a
    // redirect among them, fails with the answer's status line.
    HttpHead ReadHead(bool conditional);
    // Streams the body into the sink, held to the rate limit when there is
    // one, and fails when it ends short of the length its head announced.
    void ReadBody(const HttpHead& head, HttpBodySink& sink, std::function<long long()> rateLimit);

private:
    bool Disconnected() const;
    // Waits until the limit lets more come, or the disconnect; the wait
    // does not count against the pace.
    void HoldToRate(RateLimit& limit, long long received);
    // Starts one step and waits until WinHTTP reports its end. Returns the
    // byte count the step reported.
    DWORD Await(const std::string& what, const std::function<BOOL()>& start);
    void Start(const std::string& what, const std::function<BOOL()>& start);
    DWORD Finish(const std::string& what);

    const std::string url_;
    const HANDLE disconnected_;
    TransferPace pace_;
    const std::pair<DWORD_PTR, std::shared_ptr<WinHttpTransfer>> entry_;
    WinHttpTransfer& transfer_;
    InternetHandle session_;
    InternetHandle connection_;
    InternetHandle request_;
};
