#include "http/BodySizeLimit.h"

#include <string>

BodySizeLimit::BodySizeLimit(long long maxBytes) : maxBytes_(maxBytes)
{
}

void BodySizeLimit::Begin(const HttpHead& head)
{
    // Announced too large: refused before a byte of it is read.
    if (head.contentLength > maxBytes_)
        Exceeded();
}

void BodySizeLimit::Received(std::size_t bytes)
{
    received_ += static_cast<long long>(bytes);
    if (received_ > maxBytes_)
        Exceeded();
}

void BodySizeLimit::Exceeded() const
{
    throw HttpError("Answer too large: over " + std::to_string(maxBytes_) + " bytes, the limit of a text answer");
}
