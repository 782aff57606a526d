#include "http/RequestHeaders.h"

#include "base/PrintableText.h"

namespace {

// A validator longer than this is not kept to be sent back.
constexpr std::size_t kMaxValidatorLength = 1024;

void AddLine(std::string& lines, const std::string& name, const std::string& value)
{
    if (value.empty())
        return;
    CheckHeaderValue(name, value);
    lines += name + ": " + value + "\r\n";
}

}  // namespace

void CheckHeaderValue(const std::string& name, const std::string& value)
{
    // The cast lets bytes from 0x80 up pass where char is signed.
    for (char c : value)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            throw HttpError("Invalid " + name);
}

std::string RequestHeaderLines(const std::string& accept, const HttpRequestOptions& options)
{
    std::string lines;
    AddLine(lines, "Accept", accept);
    AddLine(lines, "Range", options.range);
    if (!options.range.empty())
        AddLine(lines, "If-Range", options.ifRange);
    AddLine(lines, "If-None-Match", options.ifChanged.etag);
    AddLine(lines, "If-Modified-Since", options.ifChanged.lastModified);
    if (options.revalidate)
        AddLine(lines, "Cache-Control", "max-age=0");
    return lines;
}

std::string ValidatorToKeep(const std::string& value)
{
    // PrintableText must hand the value back unchanged: a validator altered in any way would no
    // longer match the server's, so it is dropped whole.
    return value.size() <= kMaxValidatorLength && PrintableText(value) == value ? value : std::string();
}
