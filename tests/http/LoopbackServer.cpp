#include "tests/http/LoopbackServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

LoopbackServer::LoopbackServer(Behaviour behaviour, DWORD pauseMs) : LoopbackServer(behaviour, {}, pauseMs) {}

LoopbackServer::LoopbackServer(std::vector<std::string> answers)
    : LoopbackServer(Behaviour::Scripted, std::move(answers), 0)
{
}

LoopbackServer::LoopbackServer(Behaviour behaviour, std::vector<std::string> answers, DWORD pauseMs)
    : behaviour_(behaviour),
      answers_(std::move(answers)),
      pauseMs_(pauseMs),
      requestSeen_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("WSAStartup failed");
    winsockStarted_ = true;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ != INVALID_SOCKET)
            closesocket(listener_);
        WSACleanup();
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
    SetEvent(stop_.get());
    closesocket(listener_);
    thread_.join();
    WSACleanup();
}

std::string LoopbackServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool LoopbackServer::WaitForRequest(DWORD milliseconds) const
{
    return WaitForSingleObject(requestSeen_.get(), milliseconds) == WAIT_OBJECT_0;
}

std::vector<std::string> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requestHeads_;
}

void LoopbackServer::Serve()
{
    for (;;) {
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        Answer(client);
        closesocket(client);
        if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0)
            return;
    }
}

void LoopbackServer::Answer(SOCKET client)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::string answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!answers_.empty())
            answer = answers_[std::min(requestHeads_.size(), answers_.size() - 1)];
        requestHeads_.push_back(request);
    }
    ++requests_;
    SetEvent(requestSeen_.get());
    const std::string dripHead = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    switch (behaviour_) {
    case Behaviour::NeverAnswer:
        break;
    case Behaviour::StallInBody:
        answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(10, 's');
        break;
    case Behaviour::CloseInBody:
        answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string(100, 'c');
        break;
    case Behaviour::Scripted:
        break;
    case Behaviour::LongRedirect:
        answer = "HTTP/1.1 302 Found" + std::string(5000, '\x1b') + "\r\nLocation: http://127.0.0.1/" +
                 std::string(5000, 'l') + "\x7f\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    case Behaviour::DripHead:
        SendPaced(client, dripHead + std::string(1000, 'h'), 1);
        return;
    case Behaviour::DripBody:
        send(client, dripHead.data(), static_cast<int>(dripHead.size()), 0);
        SendPaced(client, std::string(1000, 'd'), 1);
        return;
    case Behaviour::SlowBody: {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSlowBodySize) + "\r\n\r\n";
        send(client, head.data(), static_cast<int>(head.size()), 0);
        SendPaced(client, std::string(kSlowBodySize, 's'), 200);
        return;
    }
    case Behaviour::EndlessText: {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n";
        send(client, head.data(), static_cast<int>(head.size()), 0);
        std::string block;
        while (block.size() < 64 * 1024)
            block += "<a/>";
        while (SendPaced(client, block, block.size())) {
        }
        return;
    }
    }
    send(client, answer.data(), static_cast<int>(answer.size()), 0);
    if (behaviour_ == Behaviour::CloseInBody || behaviour_ == Behaviour::LongRedirect ||
        behaviour_ == Behaviour::Scripted) {
        shutdown(client, SD_SEND);
        return;
    }
    WaitForSingleObject(stop_.get(), INFINITE);
}

bool LoopbackServer::SendPaced(SOCKET client, const std::string& text, std::size_t pieceSize)
{
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
        const std::size_t size = text.size() - at < pieceSize ? text.size() - at : pieceSize;
        if (send(client, text.data() + at, static_cast<int>(size), 0) != static_cast<int>(size))
            return false;
        if (WaitForSingleObject(stop_.get(), pauseMs_) == WAIT_OBJECT_0)
            return false;
    }
    return true;
}
