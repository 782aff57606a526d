#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Whether a patch's temporary file is the whole patch: when it is not, why
// not, and whether it may stay to be resumed.
struct PatchVerdict {
    bool whole = false;
    std::string reason;  // why not whole; empty when whole
    // Its bytes may still be a true start of the patch. A file longer than
    // the patch is not: it must start over.
    bool keep = true;
};

// Where an answer's body goes in a patch's temporary file, and whether the
// file is whole afterwards. Holds no file itself: the caller writes. Sizes
// are 64-bit and every step is checked: a number from the server that does
// not fit is refused, never wrapped.
class PatchTransfer {
public:
    enum class Placement {
        Append,     // the body continues the bytes already held
        StartOver,  // the body is the file from its first byte: empty the file first
    };

    // held: bytes already in the temporary file (0 for a new download).
    explicit PatchTransfer(std::int64_t held);

    // Decides from the answer's head. Throws PlatformError for a body that
    // fits neither place (a range that starts elsewhere, an unexpected
    // status) or a head at odds with itself.
    Placement Begin(int status, std::int64_t contentLength, const std::string& contentRange);

    // Counts a piece of the body and returns how many of its first bytes
    // belong in the file. Fewer than size: the body runs past its announced
    // end, what follows is no part of the patch, and Overrun() says so.
    std::size_t Received(std::size_t size);
    std::string Overrun() const;

    // The file offset of the body's first byte, once Begin placed it.
    std::int64_t Start() const { return start_; }
    // The whole patch's size as the head told it; -1 when it told none.
    std::int64_t Total() const { return total_; }

    // After the body, or after an answer that brought none (a 416 for a file
    // held whole): fileSize is the temporary file's size as found on disk,
    // total the patch's size (the head's, or learnt otherwise; -1 unknown).
    // Whole only when the total is known and both the file and the bytes
    // counted end exactly there.
    PatchVerdict Finish(std::int64_t fileSize, std::int64_t total) const;

private:
    std::int64_t held_;
    std::int64_t start_;          // file offset of the body's first byte
    std::int64_t expected_ = -1;  // body length announced, -1 when unknown
    std::int64_t total_ = -1;     // whole file size announced, -1 when unknown
    std::int64_t received_ = 0;   // never more than the body's room
    bool overrun_ = false;
};

// Why a patch whose size neither its answer nor a probe told is refused.
extern const char kPatchSizeUnknown[];

// A "Content-Range: bytes first-last/total" value; total is -1 for "*", and
// first and last are -1 in the unsatisfied form "bytes */total".
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;
};

// False when the text is no such header value, or names a byte beyond the
// largest file size (so last + 1 always fits).
bool ParseContentRange(const std::string& text, ContentRange& range);

// The whole file's size that an answer's head announces (a 200's length, a
// 206's total), or -1 when it tells none.
std::int64_t AnnouncedFileSize(int status, std::int64_t contentLength, const std::string& contentRange);
