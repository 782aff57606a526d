#pragma once

#include "http/HttpClient.h"
#include "configurator/core/WebClient.h"

// The shared WinHTTP client with the request headers a plain HTTP component
// sends by default.
class WinWebClient : public WebClient {
public:
    WinWebClient();
    void Get(const std::string& url, HttpBodySink& sink) override;
    std::string GetText(const std::string& url) override;

private:
    HttpClient client_;
};
