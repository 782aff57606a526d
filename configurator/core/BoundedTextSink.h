#pragma once

#include "http/BodySizeLimit.h"
#include "http/HttpRequests.h"

#include <string>

// An HTTP answer kept in memory byte for byte as the server sent it, up to a
// bound: past it the answer fails with HttpError.
class BoundedTextSink : public HttpBodySink {
public:
    explicit BoundedTextSink(long long maxBytes);

    void Begin(const HttpHead& head) override;
    void Write(const char* data, std::size_t size) override;

    const std::string& Text() const { return text_; }

private:
    BodySizeLimit limit_;
    std::string text_;
};
