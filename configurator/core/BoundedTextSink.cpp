/*
 * Gathers an answer's body in memory. The limit hears of each block before it is appended, so a
 * block it refuses by throwing never reaches text_.
 */
#include "configurator/core/BoundedTextSink.h"

BoundedTextSink::BoundedTextSink(long long maxBytes) : limit_(maxBytes) {}

void BoundedTextSink::Begin(const HttpHead& head)
{
    limit_.Begin(head);
}

void BoundedTextSink::Write(const char* data, std::size_t size)
{
    limit_.Received(size);
    text_.append(data, size);
}
