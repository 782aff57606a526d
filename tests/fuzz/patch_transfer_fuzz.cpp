// Feeds a patch transfer the heads and bodies a server could send: the
// answer's head, the body in pieces, the size a bytes=0-0 request learnt and
// the file found on disk. The input is text, one field a line:
//
//   bytes held before the answer
//   status (0: no answer with a body, as after a 416)
//   Content-Length (empty: none)
//   Content-Range
//   body pieces, separated by ","  (a number too large for 63 bits: the largest piece)
//   total learnt by the bytes=0-0 request (empty: none)
//   file size found afterwards (empty: what was written)
//
// Any crash, undefined behaviour, or a broken rule below is a finding:
// nothing is written past the body's announced end or the patch's size, no
// offset leaves 64 bits, and the file is whole only when the patch's size is
// known and both the file and the bytes written end exactly there.
#include "base/NumberText.h"
#include "base/PlatformError.h"
#include "service/core/PatchTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

void Require(bool rule, const char* what)
{
    if (!rule) {
        std::fprintf(stderr, "broken rule: %s\n", what);
        std::abort();
    }
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find(separator, begin)) != std::string::npos; begin = end + 1)
        parts.push_back(text.substr(begin, end - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

// The field as a whole number, or fallback when it is none.
std::int64_t Number(const std::string& field, std::int64_t fallback)
{
    std::size_t pos = 0;
    std::int64_t value = 0;
    return ReadDecimal(field, pos, value) && pos == field.size() ? value : fallback;
}

// A message the log and the player see: bounded and without control characters.
void RequirePrintable(const std::string& message)
{
    Require(message.size() < 400, "message bounded");
    for (char c : message)
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "message printable");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> fields = Split(std::string(reinterpret_cast<const char*>(data), size), '\n');
    fields.resize(7);
    const std::int64_t held = Number(fields[0], 0);
    const int status = static_cast<int>(Number(fields[1], 0) % 1000);
    const std::int64_t contentLength = Number(fields[2], -1);
    const std::string& contentRange = fields[3];
    const std::int64_t probed = Number(fields[5], -1);

    PatchTransfer transfer(held);
    std::int64_t start = held;  // where the body's first byte lands
    std::int64_t limit = kLargest;  // the file's end may not pass it
    if (status != 0) {
        PatchTransfer::Placement placement;
        try {
            placement = transfer.Begin(status, contentLength, contentRange);
        } catch (const PlatformError& error) {
            RequirePrintable(error.what());
            return 0;
        }
        ContentRange range;
        if (status == 206) {
            Require(ParseContentRange(contentRange, range), "206 taken only with a valid range");
            Require(range.first >= 0 && range.last >= range.first && range.last < kLargest, "range in bounds");
            Require(range.first == held || range.first == 0, "range continues the file or starts it");
            Require(contentLength < 0 || contentLength == range.last - range.first + 1, "length matches range");
            Require(transfer.Total() == range.total, "total is the range's");
            start = range.first;
            limit = range.last + 1;
        } else {
            Require(status == 200, "only 200 and 206 taken");
            start = 0;
            if (contentLength >= 0)
                limit = contentLength;
            Require(transfer.Total() == (contentLength >= 0 ? contentLength : -1), "total is the length");
        }
        Require((placement == PatchTransfer::Placement::Append) == (start == held), "append only after the bytes held");
    }

    std::int64_t end = start;
    for (const std::string& field : Split(fields[4], ',')) {
        if (field.empty())
            continue;
        const std::int64_t number = Number(field, -1);
        const std::size_t piece = number >= 0 ? static_cast<std::size_t>(number) : std::numeric_limits<std::size_t>::max();
        const std::size_t taken = transfer.Received(piece);
        Require(taken <= piece, "never more than the piece");
        Require(taken <= static_cast<std::uint64_t>(limit - end), "never past the announced end");
        end += static_cast<std::int64_t>(taken);
        if (taken < piece) {
            RequirePrintable(transfer.Overrun());
            Require(!transfer.Overrun().empty(), "an overrun is told");
            break;
        }
    }
    Require(transfer.Total() < 0 || end <= transfer.Total(), "never past the patch's size");

    const std::int64_t total = transfer.Total() >= 0 ? transfer.Total() : probed;
    const std::int64_t fileSize = Number(fields[6], end);
    const PatchVerdict verdict = transfer.Finish(fileSize, total);
    RequirePrintable(verdict.reason);
    Require(verdict.whole == verdict.reason.empty(), "a reason exactly when not whole");
    Require(!verdict.whole || (total >= 0 && fileSize == total && end == total), "whole only when exactly whole");
    Require(verdict.keep == (total < 0 || fileSize <= total), "kept unless longer than the patch");
    return 0;
}
