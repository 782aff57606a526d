#pragma once

#include "http/HttpRequests.h"
#include "tests/support/DemoGame.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A patch server: the feed, and patch files served with ranges. Every request
// is kept with its options.
class FakeServer : public HttpRequests {
public:
    struct Request {
        std::string url;
        HttpRequestOptions options;
        bool head;
    };

    void Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options) override;
    HttpHead GetHead(const std::string& url, const HttpRequestOptions& options) override;
    HttpTextAnswer GetText(const std::string& url, const HttpRequestOptions& options) override;
    void Disconnect() override {}

    void Publish(const std::string& title, const std::string& bytes);
    // What the server sends, before the client's decoding drops the byte
    // order mark: what the publisher signed.
    std::string FeedBytes() const { return "\xEF\xBB\xBF" + feed; }
    int RequestsFor(const std::string& title) const;

    std::string feedUrl = DemoGame::kServer + "rss/";
    std::string feed = "<rss><channel></channel></rss>";
    // Served beside the feed; empty: none.
    std::string signature;
    std::map<std::string, std::string> patches;
    std::vector<Request> requests;
    bool feedFails = false;
    bool ignoreRange = false;
    // Answers a range whatever If-Range says.
    bool ignoreIfRange = false;
    bool sendsETag = true;
    long long cutAt = -1;
    // The Content-Length the patch's answer announces instead of its own:
    // -1 for none; 0 keeps the true one.
    long long announcedLength = 0;
    bool probeFails = false;
    // A status with which the feed or the patch request fails, and the
    // Retry-After it carries.
    int feedBusy = 0;
    int patchBusy = 0;
    std::string retryAfter;
    std::function<void()> onGet;
    std::function<void()> onHead;
    // The body in pieces of this size (0: one piece), each followed by
    // onPiece.
    std::size_t pieceSize = 0;
    std::function<void()> onPiece;

    // Each version of a file has its own.
    static std::string ETagOf(const std::string& body);
    // A 200's head for the whole file, as the first answer of a download.
    HttpHead HeadOf(const std::string& body) const;

private:
    bool Ranged(const std::string& body, const HttpRequestOptions& options) const;
    const std::string& Patch(const std::string& url);
};
