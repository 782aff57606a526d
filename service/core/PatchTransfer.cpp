#include "service/core/PatchTransfer.h"

#include "base/PlatformError.h"

#include <cctype>

namespace {

// Reads a decimal number at pos; false when there is none or it overflows.
bool ReadNumber(const std::string& text, std::size_t& pos, long long& value)
{
    const std::size_t begin = pos;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        const int digit = text[pos] - '0';
        if (value > (9223372036854775807LL - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++pos;
    }
    return pos > begin;
}

}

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
        if (!ReadNumber(text, pos, parsed.first) || pos >= text.size() || text[pos++] != '-' ||
            !ReadNumber(text, pos, parsed.last) || parsed.last < parsed.first)
            return false;
    }
    if (pos >= text.size() || text[pos++] != '/')
        return false;
    if (pos < text.size() && text[pos] == '*') {
        ++pos;
    } else if (!ReadNumber(text, pos, parsed.total) || (parsed.last >= 0 && parsed.last >= parsed.total)) {
        return false;
    }
    if (pos != text.size() || (parsed.first < 0 && parsed.total < 0))
        return false;
    range = parsed;
    return true;
}

PatchTransfer::PatchTransfer(long long held) : held_(held) {}

PatchTransfer::Placement PatchTransfer::Begin(int status, long long contentLength, const std::string& contentRange)
{
    expected_ = contentLength;
    if (status == 200) {
        // The whole file, also when a range was asked for and ignored:
        // appending it to the bytes held would corrupt the patch.
        start_ = 0;
        total_ = contentLength;
        return held_ == 0 ? Placement::Append : Placement::StartOver;
    }
    ContentRange range;
    if (status != 206 || !ParseContentRange(contentRange, range) || range.first < 0)
        throw PlatformError("Unexpected answer: status " + std::to_string(status) + ", Content-Range \"" +
                            contentRange + "\"");
    if (range.first != held_ && range.first != 0)
        throw PlatformError("Content-Range \"" + contentRange + "\" does not continue the " +
                            std::to_string(held_) + " bytes held");
    start_ = range.first;
    total_ = range.total;
    if (expected_ < 0)
        expected_ = range.last - range.first + 1;
    return (range.first == held_) ? Placement::Append : Placement::StartOver;
}

std::string PatchTransfer::Shortfall() const
{
    if (expected_ >= 0 && received_ < expected_)
        return "Transfer ended after " + std::to_string(received_) + " of " + std::to_string(expected_) + " bytes";
    if (total_ >= 0 && start_ + received_ < total_)
        return "Transfer ended at byte " + std::to_string(start_ + received_) + " of " + std::to_string(total_);
    return std::string();
}

long long AnnouncedFileSize(int status, long long contentLength, const std::string& contentRange)
{
    if (status == 200)
        return contentLength;
    ContentRange range;
    if (status == 206 && ParseContentRange(contentRange, range))
        return range.total;
    return -1;
}
