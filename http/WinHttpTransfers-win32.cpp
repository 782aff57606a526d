/*
 * Carries the outcome of each asynchronous WinHTTP step from the callback to the request's thread.
 * StartStep arms a transfer before the WinHTTP call, Report records the end, and the request reads
 * StepResult once the step is no longer pending. One mutex guards the table and the step state,
 * but not the buffers.
 */
#include "http/WinHttpTransfers.h"

#include "http/WinHttpError.h"

#include <winhttp.h>

WinHttpTransfers& WinHttpTransfers::Instance()
{
    static WinHttpTransfers* table = new WinHttpTransfers;
    return *table;
}

void CALLBACK WinHttpTransfers::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    try {
        Instance().Report(context, status, info, length);
    } catch (...) {
        // Nothing may escape into WinHTTP; the request's own wait still ends
        // on Disconnect.
    }
}

std::pair<DWORD_PTR, std::shared_ptr<WinHttpTransfer>> WinHttpTransfers::Add()
{
    auto transfer = std::make_shared<WinHttpTransfer>();
    if (!transfer->stepDone)
        ThrowWinHttpError("Creating an event", GetLastError());
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbers start at 1, so a callback with context 0, as for a handle given no context, finds no
    // entry.
    const DWORD_PTR id = ++lastId_;
    transfers_.emplace(id, transfer);
    return {id, transfer};
}

// Must run before the WinHTTP call: its completion can arrive before that call returns, and Report
// drops completions while nothing is pending. The received count is kept, since it spans all
// steps.
void WinHttpTransfers::StartStep(WinHttpTransfer& transfer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    transfer.pending = true;
    transfer.signalled = false;
    transfer.error = 0;
    transfer.bytes = 0;
}

bool WinHttpTransfers::StepPending(const WinHttpTransfer& transfer, bool& signalled)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Report sets this flag and the event under the same lock, so true means the event has already
    // been set.
    signalled = transfer.signalled;
    return transfer.pending;
}

void WinHttpTransfers::StepNotStarted(WinHttpTransfer& transfer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    transfer.pending = false;
}

std::pair<DWORD, DWORD> WinHttpTransfers::StepResult(const WinHttpTransfer& transfer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {transfer.error, transfer.bytes};
}

long long WinHttpTransfers::Received(const WinHttpTransfer& transfer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transfer.received;
}

void WinHttpTransfers::Report(DWORD_PTR id, DWORD status, const void* info, DWORD length)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = transfers_.find(id);
    if (it == transfers_.end())
        return;
    WinHttpTransfer& transfer = *it->second;
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        // While the request still exists, the entry stays for Release to remove.
        if (transfer.abandoned)
            transfers_.erase(it);
        return;
    }
    // Handled ahead of the pending check, so bytes count even between steps.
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
        // A finished read gives its count as the length itself; available data gives it behind
        // info, so 4096 bytes there arrive with length 4.
        transfer.bytes = length;
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        transfer.bytes = info && length >= sizeof(DWORD) ? *static_cast<const DWORD*>(info) : 0;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        DWORD error = info ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError : 0;
        // Zero would read as success in StepResult.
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

void WinHttpTransfers::Release(DWORD_PTR id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = transfers_.find(id);
    if (it == transfers_.end())
        return;
    // WinHTTP may still write into the buffers of a pending step, so the table's pointer keeps
    // them alive until Report erases the entry.
    if (it->second->pending)
        it->second->abandoned = true;
    else
        transfers_.erase(it);
}
