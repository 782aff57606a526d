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

    void Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, false});
        if (onGet)
            onGet();
        if (patchBusy != 0)
            throw HttpError("Status " + std::to_string(patchBusy), patchBusy, retryAfter);
        const std::string& body = Patch(url);
        HttpHead head = HeadOf(body);
        std::size_t from = 0;
        if (Ranged(body, options)) {
            from = std::stoul(options.range.substr(6));
            if (from >= body.size())
                throw HttpError("Status 416", 416);
            head.status = 206;
            head.contentRange =
                "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size());
        }
        head.contentLength = static_cast<long long>(body.size() - from);
        if (announcedLength != 0)
            head.contentLength = announcedLength;
        sink.Begin(head);
        // A body cut short arrives as if whole, as the system's client reports it.
        const std::size_t end = cutAt >= 0 ? std::min(body.size(), static_cast<std::size_t>(cutAt)) : body.size();
        for (std::size_t at = from; at < end;) {
            const std::size_t piece = pieceSize != 0 ? std::min(pieceSize, end - at) : end - at;
            sink.Write(body.data() + at, piece);
            at += piece;
            if (onPiece)
                onPiece();
        }
    }
    HttpHead GetHead(const std::string& url, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, true});
        if (onHead)
            onHead();
        if (probeFails)
            throw HttpError("Status 500 Internal Server Error", 500);
        const std::string& body = Patch(url);
        HttpHead head = HeadOf(body);
        if (Ranged(body, options)) {
            head.status = 206;
            head.contentLength = 1;
            head.contentRange = "bytes 0-0/" + std::to_string(body.size());
        } else {
            head.contentLength = static_cast<long long>(body.size());
        }
        return head;
    }
    HttpTextAnswer GetText(const std::string& url, const HttpRequestOptions& options) override
    {
        requests.push_back({url, options, false});
        HttpTextAnswer answer;
        if (url == DemoGame::kServer + "rss.sig" && !signature.empty()) {
            answer.text = answer.bytes = signature;
            return answer;
        }
        if (url != feedUrl || feedFails)
            throw HttpError("Status 404 Not Found", 404);
        if (feedBusy != 0)
            throw HttpError("Status " + std::to_string(feedBusy), feedBusy, retryAfter);
        answer.validators.etag = "\"feed-1\"";
        if (options.ifChanged.etag == answer.validators.etag) {
            answer.notModified = true;
        } else {
            answer.text = feed;
            answer.bytes = FeedBytes();
        }
        return answer;
    }
    void Disconnect() override {}

    void Publish(const std::string& title, const std::string& bytes)
    {
        patches[DemoGame::kServer + "files/" + title] = bytes;
        feed = "<rss><channel><item><title>" + title + "</title><link>" + DemoGame::kServer + "files/x</link></item>"
               "</channel></rss>";
    }
    // What the server sends, before the client's decoding drops the byte
    // order mark: what the publisher signed.
    std::string FeedBytes() const { return "\xEF\xBB\xBF" + feed; }
    int RequestsFor(const std::string& title) const
    {
        int count = 0;
        for (const Request& request : requests)
            count += request.url == DemoGame::kServer + "files/" + title ? 1 : 0;
        return count;
    }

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
    static std::string ETagOf(const std::string& body)
    {
        return "\"" + std::to_string(std::hash<std::string>()(body)) + "\"";
    }
    // A 200's head for the whole file, as the first answer of a download.
    HttpHead HeadOf(const std::string& body) const
    {
        HttpHead head;
        head.status = 200;
        head.contentLength = static_cast<long long>(body.size());
        if (sendsETag)
            head.validators.etag = ETagOf(body);
        return head;
    }

private:
    bool Ranged(const std::string& body, const HttpRequestOptions& options) const
    {
        return !options.range.empty() && !ignoreRange &&
               (ignoreIfRange || options.ifRange.empty() || options.ifRange == ETagOf(body));
    }
    const std::string& Patch(const std::string& url)
    {
        const auto found = patches.find(url);
        if (found == patches.end())
            throw HttpError("Status 404 Not Found", 404);
        return found->second;
    }
};
