/*
 * Feeds an open file to the standard streams through a buffer of 64 KB. underflow refills it once
 * it is used up; a seek moves the system's file position and empties the buffer, so that the next
 * read starts there. Nothing else may move the handle's position meanwhile.
 */
#include "win32/HandleInputBuffer.h"

#include <cerrno>
#include <utility>

HandleInputBuffer::HandleInputBuffer(UniqueHandle file) : file_(std::move(file))
{
    // An empty get area makes the first read call underflow.
    setg(buffer_, buffer_, buffer_);
}

HandleInputBuffer::int_type HandleInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    DWORD read = 0;
    if (!ReadFile(file_.get(), buffer_, sizeof buffer_, &read, nullptr) || read == 0)
        return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + read);
    return traits_type::to_int_type(*gptr());
}

HandleInputBuffer::pos_type HandleInputBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                       std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    // The system's position lies behind what the buffer still holds.
    LARGE_INTEGER distance;
    // With 100 bytes still unread, a seek of 10 from the current place moves the system's position
    // by -90.
    distance.QuadPart = way == std::ios_base::cur ? offset - (egptr() - gptr()) : offset;
    const DWORD method = way == std::ios_base::beg ? FILE_BEGIN : way == std::ios_base::cur ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file_.get(), distance, &position, method)) {
        // As the C library reports a seek it cannot make.
        errno = EINVAL;
        return pos_type(off_type(-1));
    }
    setg(buffer_, buffer_, buffer_);
    return pos_type(position.QuadPart);
}

HandleInputBuffer::pos_type HandleInputBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
