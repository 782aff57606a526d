/*
 * Streams an answer's body into a file. The limit is told of each block before it is written, so
 * the block that exceeds it is not added to the file.
 */
#include "configurator/core/FileSink.h"

#include "base/PlatformError.h"

FileSink::FileSink(const std::string& path) : path_(path), file_(path, std::ios::binary | std::ios::trunc)
{
    if (!file_)
        throw PlatformError("Could not create " + path_);
}

void FileSink::Begin(const HttpHead& head)
{
    limit_.Begin(head);
}

void FileSink::Write(const char* data, std::size_t size)
{
    limit_.Received(size);
    if (!file_.write(data, static_cast<std::streamsize>(size)))
        throw PlatformError("Could not write " + path_);
}

void FileSink::Close()
{
    // Closing flushes what the stream still buffers, so a full disk may show only here. The
    // destructor would drop that error, so callers must call Close before relying on the file.
    file_.close();
    if (file_.fail())
        throw PlatformError("Could not write " + path_);
}
