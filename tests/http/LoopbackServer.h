#pragma once

#include "base/UniqueHandle.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on a loopback port that misbehaves on purpose, one connection
// at a time, for the failures nginx will not produce.
class LoopbackServer {
public:
    enum class Behaviour {
        NeverAnswer,  // reads the request and stays silent
        StallInBody,  // announces a long body, sends a little, stays silent
        CloseInBody,  // announces 1000 bytes, sends 100 and closes
        Scripted,     // sends the given answers, see below
        DripHead,     // sends its head a byte at a time, one every pauseMs
        DripBody,     // sends its head, then a byte of the body every pauseMs
        SlowBody,     // sends its head, then 200 bytes of kSlowBodySize every pauseMs
        EndlessText,  // a text body of "<a/>" without a length, until the client leaves
        LongRedirect, // a 302 whose status text and Location are long, with control characters
    };
    static constexpr std::size_t kSlowBodySize = 6000;

    explicit LoopbackServer(Behaviour behaviour, DWORD pauseMs = 0);
    // Sends the n-th connection answers[n] as it stands, the last answer to
    // any later one, and closes: heads and bodies of any shape, cut where
    // the text ends.
    explicit LoopbackServer(std::vector<std::string> answers);
    // Closes every socket, which ends the serving thread.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string BaseUrl() const;
    // True once a whole request has been read within the time.
    bool WaitForRequest(DWORD milliseconds) const;
    int RequestCount() const { return requests_.load(); }
    // Each request's head as read, in order.
    std::vector<std::string> Requests() const;

private:
    LoopbackServer(Behaviour behaviour, std::vector<std::string> answers, DWORD pauseMs);
    void Serve();
    void Answer(SOCKET client);
    // Sends the text in pieces of pieceSize, pauseMs apart; false once the
    // server stops or the client has gone.
    bool SendPaced(SOCKET client, const std::string& text, std::size_t pieceSize);

    Behaviour behaviour_;
    std::vector<std::string> answers_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestHeads_;
    DWORD pauseMs_;
    bool winsockStarted_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    UniqueHandle requestSeen_;
    UniqueHandle stop_;
    std::atomic<int> requests_{0};
    std::thread thread_;
};
