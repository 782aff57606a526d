#pragma once

#include <cstddef>
#include <string>

// Where an answer's body goes in a patch's temporary file, and whether the
// file is whole afterwards. Holds no file itself: the caller writes.
class PatchTransfer {
public:
    enum class Placement {
        Append,     // the body continues the bytes already held
        StartOver,  // the body is the file from its first byte: empty the file first
    };

    // held: bytes already in the temporary file (0 for a new download).
    explicit PatchTransfer(long long held);

    // Decides from the answer's head. Throws PlatformError for a body that
    // fits neither place (a range that starts elsewhere, an unexpected status).
    Placement Begin(int status, long long contentLength, const std::string& contentRange);
    void Received(std::size_t size) { received_ += static_cast<long long>(size); }

    // Empty when the file is whole as far as the answer tells; otherwise why
    // not, so the file keeps its temporary name and is resumed later.
    std::string Shortfall() const;

private:
    long long held_;
    long long start_ = 0;      // file offset of the body's first byte
    long long expected_ = -1;  // body length announced, -1 when unknown
    long long total_ = -1;     // whole file size announced, -1 when unknown
    long long received_ = 0;
};

// A "Content-Range: bytes first-last/total" value; total is -1 for "*", and
// first and last are -1 in the unsatisfied form "bytes */total".
struct ContentRange {
    long long first = -1;
    long long last = -1;
    long long total = -1;
};

// False when the text is no such header value.
bool ParseContentRange(const std::string& text, ContentRange& range);

// The whole file's size that an answer's head announces (a 200's length, a
// 206's total), or -1 when it tells none.
long long AnnouncedFileSize(int status, long long contentLength, const std::string& contentRange);
