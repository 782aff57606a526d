#pragma once

#include "http/HttpClient.h"

#include <cstddef>

// The most a text answer (a feed, the game definitions) may hold: far above
// any real one, and small enough that a server cannot fill memory or disk
// with what should be a short text.
constexpr long long kMaxTextAnswerBytes = 2 * 1024 * 1024;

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
