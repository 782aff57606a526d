#pragma once

#include "http/HttpRequests.h"

#include <cstddef>

// Counts an answer's body against a size limit, for sinks that take text.
class BodySizeLimit {
public:
    explicit BodySizeLimit(long long maxBytes = kMaxTextAnswerBytes);

    // Both throw HttpError once the announced or the received length passes
    // the limit.
    void Begin(const HttpHead& head);
    void Received(std::size_t bytes);

private:
    [[noreturn]] void Exceeded() const;

    long long maxBytes_;
    long long received_ = 0;
};
