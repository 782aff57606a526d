#pragma once

#include "configurator/core/WebClient.h"

#include <map>
#include <string>
#include <vector>

// Answers from a table of URL to body; any other URL fails like a 404.
class FakeWebClient : public WebClient {
public:
    std::map<std::string, std::string> bodies;
    std::vector<std::string> requests;

    void Get(const std::string& url, HttpBodySink& sink) override
    {
        const std::string& body = Answer(url);
        HttpHead head;
        head.status = 200;
        head.contentLength = static_cast<long long>(body.size());
        sink.Begin(head);
        // In pieces, as a real transfer arrives.
        for (std::size_t at = 0; at < body.size(); at += 8192)
            sink.Write(body.data() + at, std::min<std::size_t>(8192, body.size() - at));
    }
    std::string GetText(const std::string& url) override { return Answer(url); }

private:
    const std::string& Answer(const std::string& url)
    {
        requests.push_back(url);
        auto found = bodies.find(url);
        if (found == bodies.end())
            throw HttpError("HTTP status 404", 404);
        return found->second;
    }
};
