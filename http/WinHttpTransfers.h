#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// What one request shares with WinHTTP's status callback. It lives in the
// table below rather than in the request's own object: a request broken off
// by Disconnect leaves WinHTTP with a step that may still complete later (or,
// under Wine, never), writing into these buffers and calling back; and Wine
// announces no closing handle that could tell us when that is over.
struct WinHttpTransfer {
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

// Every running request's transfer, by number: WinHTTP's status callback
// finds a transfer by the number it was given, so a late or unexpected
// callback for a transfer that is gone finds nothing instead of freed memory.
class WinHttpTransfers {
public:
    // Never destroyed: a stray callback may come while the process exits.
    static WinHttpTransfers& Instance();

    // WinHTTP's status callback, for the session of every request.
    static void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

    // A new transfer and its number; throws HttpError when its event cannot
    // be made.
    std::pair<DWORD_PTR, std::shared_ptr<WinHttpTransfer>> Add();

    void StartStep(WinHttpTransfer& transfer);
    bool StepPending(const WinHttpTransfer& transfer, bool& signalled);
    void StepNotStarted(WinHttpTransfer& transfer);
    // The step's error (0 when it succeeded) and its byte count.
    std::pair<DWORD, DWORD> StepResult(const WinHttpTransfer& transfer);
    long long Received(const WinHttpTransfer& transfer);

    // The request is over: free its transfer now, or once WinHTTP is done
    // with it.
    void Release(DWORD_PTR id);

private:
    WinHttpTransfers() = default;
    // From WinHTTP's callback, on whatever thread it runs.
    void Report(DWORD_PTR id, DWORD status, const void* info, DWORD length);

    std::mutex mutex_;
    std::map<DWORD_PTR, std::shared_ptr<WinHttpTransfer>> transfers_;
    DWORD_PTR lastId_ = 0;
};
