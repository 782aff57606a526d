/*
 * Works out where the body of a download answer belongs in a partly filled file and whether the
 * file ends up whole. Begin fixes the start, the announced length and the total from the answer's
 * head, Received then counts the pieces against that length, and Finish compares the count with
 * the size on disk. Begin must come before the first Received, which otherwise has no announced
 * length to stop at.
 */
#include "service/core/PatchTransfer.h"

#include "base/NumberText.h"
#include "base/PlatformError.h"
#include "base/PrintableText.h"

#include <limits>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// A header value of the server's as a message quotes it: bounded, and with
// its control characters shown as "?", so it cannot flood or forge the log.
std::string Quoted(const std::string& text)
{
    return "\"" + PrintableExcerpt(text, 100) + "\"";
}

std::string Text(std::int64_t number)
{
    return std::to_string(number);
}

}

const char kPatchSizeUnknown[] =
    "Size of the patch unknown: neither the answer nor a request for bytes=0-0 told it";

bool ParseContentRange(const std::string& text, ContentRange& range)
{
    const std::string unit = "bytes ";
    if (text.compare(0, unit.size(), unit) != 0)
        return false;
    std::size_t pos = unit.size();
    ContentRange parsed;
    if (pos < text.size() && text[pos] == '*') {
        ++pos;
    } else {
        // A last byte at the largest number is refused so that last - first + 1 cannot overflow in
        // Begin.
        if (!ReadDecimal(text, pos, parsed.first) || pos >= text.size() || text[pos++] != '-' ||
            !ReadDecimal(text, pos, parsed.last) || parsed.last < parsed.first || parsed.last == kLargest)
            return false;
    }
    if (pos >= text.size() || text[pos++] != '/')
        return false;
    // The total must lie beyond the last byte: "bytes 0-99/100" passes, "bytes 0-100/100" does
    // not. The unsatisfied form has last at -1 and skips that test.
    if (pos < text.size() && text[pos] == '*') {
        ++pos;
    } else if (!ReadDecimal(text, pos, parsed.total) || (parsed.last >= 0 && parsed.last >= parsed.total)) {
        return false;
    }
    if (pos != text.size() || (parsed.first < 0 && parsed.total < 0))
        return false;
    // The caller's range changes only once the whole text has parsed.
    range = parsed;
    return true;
}

// Starting at held lets Finish accept a file already held whole when no body was placed: nothing
// is received, and the end is still the held size.
PatchTransfer::PatchTransfer(std::int64_t held) : held_(held), start_(held) {}

PatchTransfer::Placement PatchTransfer::Begin(int status, std::int64_t contentLength, const std::string& contentRange)
{
    if (contentLength < 0)
        contentLength = -1;
    if (status == 200) {
        // The whole file, also when a range was asked for and ignored:
        // appending it to the bytes held would corrupt the patch.
        start_ = 0;
        expected_ = contentLength;
        total_ = contentLength;
        return held_ == 0 ? Placement::Append : Placement::StartOver;
    }
    ContentRange range;
    if (status != 206 || !ParseContentRange(contentRange, range) || range.first < 0)
        throw PlatformError("Unexpected answer: status " + std::to_string(status) + ", Content-Range " +
                            Quoted(contentRange));
    // A range from 0 is accepted even with bytes held, as the body can then replace them. Any
    // other start would leave a gap or an overlap.
    if (range.first != held_ && range.first != 0)
        throw PlatformError("Content-Range " + Quoted(contentRange) + " does not continue the " + Text(held_) +
                            " bytes held");
    // Cannot overflow: the parser keeps last below the largest number.
    const std::int64_t length = range.last - range.first + 1;
    // For "bytes 100-199/500" the length is 100, and a Content-Length of 500 would be refused, as
    // it counts the body and not the file.
    if (contentLength >= 0 && contentLength != length)
        throw PlatformError("Content-Length " + Text(contentLength) + " does not match Content-Range " +
                            Quoted(contentRange));
    start_ = range.first;
    expected_ = length;
    total_ = range.total;
    return (range.first == held_) ? Placement::Append : Placement::StartOver;
}

std::size_t PatchTransfer::Received(std::size_t size)
{
    // What the body may still bring: up to its announced length, or without
    // one, up to the largest file offset.
    const std::int64_t room = (expected_ >= 0 ? expected_ : kLargest - start_) - received_;
    // Compared in 64 bits, so that a large room is not cut down where std::size_t is narrower.
    // With 100 bytes announced and 90 received, a piece of 16 gives 10 and sets the overrun.
    const std::size_t taken =
        static_cast<std::uint64_t>(room) < static_cast<std::uint64_t>(size) ? static_cast<std::size_t>(room) : size;
    received_ += static_cast<std::int64_t>(taken);
    overrun_ = overrun_ || taken < size;
    return taken;
}

std::string PatchTransfer::Overrun() const
{
    if (!overrun_)
        return std::string();
    if (expected_ < 0)
        return "Answer body longer than any file";
    return "Answer body longer than the " + Text(expected_) + " bytes announced";
}

PatchVerdict PatchTransfer::Finish(std::int64_t fileSize, std::int64_t total) const
{
    PatchVerdict verdict;
    verdict.keep = total < 0 || fileSize <= total;
    // start_ + received_ cannot overflow: Received keeps it within range.
    const std::int64_t end = start_ + received_;
    // The first reason that applies is the one told, so a broken transfer is named before the
    // sizes it left behind. The last test catches a file of the right size whose counted bytes end
    // elsewhere.
    if (overrun_)
        verdict.reason = Overrun();
    else if (expected_ >= 0 && received_ < expected_)
        verdict.reason = "Transfer ended after " + Text(received_) + " of " + Text(expected_) + " bytes";
    else if (total < 0)
        verdict.reason = kPatchSizeUnknown;
    else if (fileSize > total)
        verdict.reason =
            "The file holds " + Text(fileSize) + " bytes, more than the patch's " + Text(total) + ": it starts over";
    else if (fileSize < total)
        verdict.reason = "Transfer ended at byte " + Text(fileSize) + " of " + Text(total);
    else if (end != total)
        verdict.reason = "The file holds " + Text(fileSize) + " bytes, but the transfer ended at byte " + Text(end);
    verdict.whole = verdict.reason.empty();
    return verdict;
}

std::int64_t AnnouncedFileSize(int status, std::int64_t contentLength, const std::string& contentRange)
{
    if (status == 200)
        return contentLength < 0 ? -1 : contentLength;
    // A 206's Content-Length covers only the part sent: a request for bytes=0-0 may bring 1 byte
    // of a 5000-byte file, and only the range's total tells the 5000.
    ContentRange range;
    if (status == 206 && ParseContentRange(contentRange, range))
        return range.total;
    return -1;
}
