#pragma once

#include "http/HttpRequests.h"

#include <cstdint>
#include <string>

// What a patch's temporary file was first downloaded from: the validator and
// the whole size of the answer that brought its first byte. A file replaced
// on the server between two runs must not be continued with the new file's
// bytes, so a resume is allowed only where the server's answer names the
// same version.
class ResumeRecord {
public:
    enum class Kind { None, ETag, LastModified };

    // Longest text Text() gives: a record file past it is no record.
    static const std::size_t kMaxText = 1024;

    ResumeRecord() = default;
    // The record of the answer whose body starts the file. A weak ETag
    // cannot make a range conditional: Last-Modified stands in, if any.
    static ResumeRecord Of(const HttpHead& head);
    // False when the text is no record (of another version, cut, too long).
    static bool Read(const std::string& text, ResumeRecord& record);
    std::string Text() const;

    // A resume needs a validator or, failing one, a known total.
    bool MayResume() const { return kind_ != Kind::None || total_ >= 0; }
    bool Verifiable() const { return kind_ != Kind::None; }
    // The If-Range value to send with a range; empty without a validator.
    const std::string& IfRange() const { return value_; }
    // Whether an answer's head is of the recorded version: the same
    // validator, where one was recorded, and the same total, where both
    // are known.
    bool Matches(const HttpHead& head) const;

    Kind kind() const { return kind_; }
    std::int64_t total() const { return total_; }

private:
    Kind kind_ = Kind::None;
    std::string value_;
    std::int64_t total_ = -1;
};
