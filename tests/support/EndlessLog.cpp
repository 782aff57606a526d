/*
 * Serves a repeated text through a stream buffer, computing each block from its offset instead of
 * storing the whole. A read that exhausts the buffer enters underflow, which fills the next block;
 * a seek just moves the offset and empties the buffer, so the following read fills it from there.
 */
#include "tests/support/EndlessLog.h"

#include <algorithm>

EndlessLog::EndlessLog(const std::string& asciiText, long long limit) : limit_(limit)
{
    for (char c : asciiText) {
        text_ += c;
        text_ += '\0';
    }
    setg(buffer_, buffer_, buffer_);
}

EndlessLog::int_type EndlessLog::underflow()
{
    // After a full first block this is 0 + 4096; after a seek the buffer is empty and it is the
    // position sought.
    const long long next = start_ + (egptr() - eback());
    start_ = next;
    setg(buffer_, buffer_, buffer_);
    if (next >= limit_)
        return traits_type::eof();
    const long long size = std::min<long long>(sizeof buffer_, limit_ - next);
    const long long textSize = static_cast<long long>(text_.size());
    // The offset modulo the text's size keeps the repetition unbroken across blocks: with 6 bytes
    // of text, the block at 4096 begins at byte 4.
    for (long long i = 0; i < size; ++i)
        buffer_[i] = text_[static_cast<std::size_t>((next + i) % textSize)];
    setg(buffer_, buffer_, buffer_ + size);
    // Bytes read again after seeking back do not count.
    if (next + size > served_) {
        served_ = next + size;
        if (onServe)
            onServe(served_);
    }
    return traits_type::to_int_type(buffer_[0]);
}

EndlessLog::pos_type EndlessLog::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    if (dir == std::ios_base::cur)
        return seekpos(pos_type(Current() + offset), which);
    if (dir == std::ios_base::beg)
        return seekpos(pos_type(offset), which);
    // It has no end to seek to.
    return pos_type(off_type(-1));
}

EndlessLog::pos_type EndlessLog::seekpos(pos_type position, std::ios_base::openmode which)
{
    const long long to = static_cast<long long>(off_type(position));
    // A position past the limit is accepted, and the next read then reports the end.
    if (!(which & std::ios_base::in) || to < 0)
        return pos_type(off_type(-1));
    start_ = to;
    setg(buffer_, buffer_, buffer_);
    return position;
}
