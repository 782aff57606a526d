#include "tests/support/FakeServer.h"

void FakeServer::Get(const std::string& url, HttpBodySink& sink, const HttpRequestOptions& options)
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

HttpHead FakeServer::GetHead(const std::string& url, const HttpRequestOptions& options)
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

HttpTextAnswer FakeServer::GetText(const std::string& url, const HttpRequestOptions& options)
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

void FakeServer::Publish(const std::string& title, const std::string& bytes)
{
    patches[DemoGame::kServer + "files/" + title] = bytes;
    feed = "<rss><channel><item><title>" + title + "</title><link>" + DemoGame::kServer + "files/x</link></item>"
           "</channel></rss>";
}

int FakeServer::RequestsFor(const std::string& title) const
{
    int count = 0;
    for (const Request& request : requests)
        count += request.url == DemoGame::kServer + "files/" + title ? 1 : 0;
    return count;
}

std::string FakeServer::ETagOf(const std::string& body)
{
    return "\"" + std::to_string(std::hash<std::string>()(body)) + "\"";
}

HttpHead FakeServer::HeadOf(const std::string& body) const
{
    HttpHead head;
    head.status = 200;
    head.contentLength = static_cast<long long>(body.size());
    if (sendsETag)
        head.validators.etag = ETagOf(body);
    return head;
}

bool FakeServer::Ranged(const std::string& body, const HttpRequestOptions& options) const
{
    return !options.range.empty() && !ignoreRange &&
           (ignoreIfRange || options.ifRange.empty() || options.ifRange == ETagOf(body));
}

const std::string& FakeServer::Patch(const std::string& url)
{
    const auto found = patches.find(url);
    if (found == patches.end())
        throw HttpError("Status 404 Not Found", 404);
    return found->second;
}
