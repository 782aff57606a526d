#pragma once

#include "http/HttpRequests.h"

#include <string>

// A plain HTTP GET, as the configurator's two windows use it. Failures throw
// HttpError.
class WebClient {
public:
    virtual ~WebClient() = default;
    virtual void Get(const std::string& url, HttpBodySink& sink) = 0;
    virtual std::string GetText(const std::string& url) = 0;
};
