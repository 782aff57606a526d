#pragma once

#include <functional>
#include <streambuf>
#include <string>

// A launcher's log that never ends: the same text in UTF-16LE, again and
// again, from any position a reader seeks to; its size is unknown. A text
// with a line end gives endless lines, one without it an endless line. After
// limit bytes it ends all the same, so that a reader that would never stop
// fails its test instead of hanging it.
class EndlessLog : public std::streambuf {
public:
    EndlessLog(const std::string& asciiText, long long limit);

    // The furthest byte handed out so far.
    long long Served() const { return served_; }
    long long Limit() const { return limit_; }
    // Called with Served() whenever more has been handed out.
    std::function<void(long long)> onServe;

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    long long Current() const { return start_ + (gptr() - eback()); }

    std::string text_;  // the bytes repeated
    long long limit_;
    long long start_ = 0;  // the offset of the buffer's first byte
    long long served_ = 0;
    char buffer_[4096];
};
