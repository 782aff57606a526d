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
//   a resume after the patch may have changed on the server (empty: none):
//     "first size,served size,held,flags"; see ResumeAfterChange
//
// Any crash, undefined behaviour, or a broken rule below is a finding:
// nothing is written past the body's announced end or the patch's size, no
// offset leaves 64 bits, and the file is whole only when the patch's size is
// known and both the file and the bytes written end exactly there. After a
// resume, a whole file is one version's bytes.
#include "base/NumberText.h"
#include "base/PlatformError.h"
#include "service/core/PatchTransfer.h"
#include "service/core/ResumeRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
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


// One version of a patch on the server: its size and the validators it is
// served with, which differ from any other version's when it sends them.
struct Version {
    int id;
    std::int64_t size;
    int etag;  // 0 none, 1 strong, 2 weak
    bool lastModified;

    HttpValidators Validators() const
    {
        HttpValidators validators;
        const std::string tag = "\"v" + std::to_string(id) + "\"";
        if (etag != 0)
            validators.etag = etag == 2 ? "W/" + tag : tag;
        if (lastModified)
            validators.lastModified = "Day " + std::to_string(id);
        return validators;
    }
};

// A server serving one version: it answers a range, unless it ignores
// ranges or (honouring If-Range) the validator sent is not its version's.
struct Server {
    Version version;
    bool ignoresRange;
    bool honoursIfRange;

    bool Ranged(const std::string& ifRange) const
    {
        const HttpValidators own = version.Validators();
        const bool same = ifRange.empty() || (own.etag == ifRange && own.etag.compare(0, 2, "W/") != 0) ||
                          own.lastModified == ifRange;
        return !ignoresRange && (same || !honoursIfRange);
    }
    // The head of a GET of bytes from.. (0 for the whole), or status 416.
    HttpHead Answer(std::int64_t from, std::int64_t last, const std::string& ifRange) const
    {
        HttpHead head;
        head.validators = version.Validators();
        if ((from == 0 && last < 0) || !Ranged(ifRange)) {
            head.status = 200;
            head.contentLength = version.size;
        } else if (from >= version.size) {
            head.status = 416;
        } else {
            const std::int64_t end = last >= 0 && last < version.size ? last : version.size - 1;
            head.status = 206;
            head.contentLength = end - from + 1;
            head.contentRange = "bytes " + std::to_string(from) + "-" + std::to_string(end) + "/" +
                                std::to_string(version.size);
        }
        return head;
    }
};

// Each byte of the file as (version, offset in it).
using Bytes = std::vector<std::pair<int, std::int64_t>>;

bool OneVersion(const Bytes& file, const Version& version)
{
    if (static_cast<std::int64_t>(file.size()) != version.size)
        return false;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] != std::make_pair(version.id, static_cast<std::int64_t>(i)))
            return false;
    return true;
}

// A first run that ends after the bytes held, with the record of its answer
// kept beside them; a second that resumes from a server which may serve
// another version by then (replaced, or another server), as the update run
// does it. Flags: bit 0 the same version is served; bits 1-2 the first's
// ETag, 3 its Last-Modified; bits 4-5 and 6 the served one's; 7 the server
// honours If-Range; 8 it ignores ranges.
void ResumeAfterChange(const std::string& field)
{
    const std::vector<std::string> numbers = Split(field, ',');
    if (numbers.size() != 4)
        return;
    const std::int64_t flags = Number(numbers[3], 0);
    const Version first{1, Number(numbers[0], 0) % 4096, static_cast<int>((flags >> 1) & 3) % 3, (flags & 8) != 0};
    const Version other{2, Number(numbers[1], 0) % 4096, static_cast<int>((flags >> 4) & 3) % 3, (flags & 64) != 0};
    const Server server{(flags & 1) ? first : other, (flags & 256) != 0, (flags & 128) != 0};

    // The first run: the whole file asked for, cut after the bytes held.
    const HttpHead firstHead = Server{first, false, true}.Answer(0, -1, "");
    ResumeRecord record;
    Require(ResumeRecord::Read(ResumeRecord::Of(firstHead).Text(), record), "a record reads back");
    Bytes file;
    for (std::int64_t i = 0, held = Number(numbers[2], 0) % (first.size + 1); i < held; ++i)
        file.emplace_back(first.id, i);
    const std::int64_t held = static_cast<std::int64_t>(file.size());
    if (held == 0 || !record.MayResume())
        return;

    // The second run continues them, only from the version recorded.
    const HttpHead head = server.Answer(held, -1, record.IfRange());
    PatchTransfer transfer(held);
    std::int64_t total = -1;
    if (head.status == 416) {
        const HttpHead probe = server.Answer(0, 0, record.IfRange());
        if (!record.Matches(probe))
            return;
        total = AnnouncedFileSize(probe.status, probe.contentLength, probe.contentRange);
    } else {
        PatchTransfer::Placement placement;
        try {
            placement = transfer.Begin(head.status, head.contentLength, head.contentRange);
        } catch (const PlatformError&) {
            return;
        }
        if (placement == PatchTransfer::Placement::StartOver)
            file.clear();
        else if (!record.Matches(head))
            return;
        const std::int64_t start = static_cast<std::int64_t>(file.size());
        const std::size_t taken = transfer.Received(static_cast<std::size_t>(server.version.size - start));
        for (std::size_t i = 0; i < taken; ++i)
            file.emplace_back(server.version.id, start + static_cast<std::int64_t>(i));
        total = transfer.Total();
    }
    if (!transfer.Finish(static_cast<std::int64_t>(file.size()), total).whole)
        return;
    // Without a validator, a resume rests on the size alone: the one case
    // where two versions can join, and the log says so.
    const bool unverifiable = !record.Verifiable() && first.size == server.version.size;
    Require(OneVersion(file, server.version) || OneVersion(file, first) || unverifiable,
            "a whole file is one version's bytes");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> fields = Split(std::string(reinterpret_cast<const char*>(data), size), '\n');
    fields.resize(8);
    ResumeAfterChange(fields[7]);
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
