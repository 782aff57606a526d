#pragma once

#include "base/UniqueHandle.h"

#include <streambuf>

// A file opened and checked once, read through the standard streams: readers
// written for any stream then read exactly that file, not whatever its name
// leads to a moment later.
class HandleInputBuffer : public std::streambuf {
public:
    explicit HandleInputBuffer(UniqueHandle file);

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    UniqueHandle file_;
    char buffer_[64 * 1024];
};
