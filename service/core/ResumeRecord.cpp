/*
 * Keeps, across runs, which version of a patch the bytes in its temporary file belong to. Of takes
 * validator and size from the first answer's head, Text and Read carry them through a three-line
 * record, and Matches holds a later head against them. Of and Matches both get the size from
 * AnnouncedFileSize, so the two sides are derived alike.
 */
#include "service/core/ResumeRecord.h"

#include "base/NumberText.h"
#include "service/core/PatchTransfer.h"

namespace {

const char kETag[] = "etag";
const char kLastModified[] = "last-modified";
const char kNone[] = "none";

bool IsStrongETag(const std::string& etag)
{
    return !etag.empty() && etag.compare(0, 2, "W/") != 0;
}

// One line of the text at pos, without its end; false when there is none.
bool ReadLine(const std::string& text, std::size_t& pos, std::string& line)
{
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        return false;
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

}

ResumeRecord ResumeRecord::Of(const HttpHead& head)
{
    ResumeRecord record;
    if (IsStrongETag(head.validators.etag)) {
        record.kind_ = Kind::ETag;
        record.value_ = head.validators.etag;
    } else if (!head.validators.lastModified.empty()) {
        record.kind_ = Kind::LastModified;
        record.value_ = head.validators.lastModified;
    }
    record.total_ = AnnouncedFileSize(head.status, head.contentLength, head.contentRange);
    return record;
}

std::string ResumeRecord::Text() const
{
    const char* kind = kind_ == Kind::ETag ? kETag : kind_ == Kind::LastModified ? kLastModified : kNone;
    return std::string(kind) + "\n" + value_ + "\n" + std::to_string(total_) + "\n";
}

bool ResumeRecord::Read(const std::string& text, ResumeRecord& record)
{
    // UpdateRun reads at most 1025 bytes of the record file, one past the limit, so a longer file
    // shows up here.
    if (text.size() > kMaxText)
        return false;
    std::size_t pos = 0;
    std::string kind;
    std::string value;
    std::string total;
    // The three lines must use up the text exactly: "none\n\n-1\n" ends with pos at 9, its size. A
    // cut last line has no newline and is refused.
    if (!ReadLine(text, pos, kind) || !ReadLine(text, pos, value) || !ReadLine(text, pos, total) || pos != text.size())
        return false;
    // Filled apart from the caller's record, which stays untouched when a later check fails.
    ResumeRecord read;
    if (kind == kETag && IsStrongETag(value))
        read.kind_ = Kind::ETag;
    else if (kind == kLastModified && !value.empty())
        read.kind_ = Kind::LastModified;
    else if (kind != kNone || !value.empty())
        return false;
    read.value_ = value;
    // Text writes -1 for an unknown total; read.total_ already holds it.
    if (total != "-1") {
        std::size_t at = 0;
        if (!ReadDecimal(total, at, read.total_) || at != total.size())
            return false;
    }
    record = read;
    return true;
}

bool ResumeRecord::Matches(const HttpHead& head) const
{
    const std::int64_t total = AnnouncedFileSize(head.status, head.contentLength, head.contentRange);
    if (total_ >= 0 && total != total_)
        return false;
    switch (kind_) {
    case Kind::ETag: return head.validators.etag == value_;
    case Kind::LastModified: return head.validators.lastModified == value_;
    case Kind::None: break;
    }
    return true;
}
