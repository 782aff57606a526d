#include "service/core/PatchSelection.h"

#include "base/NumberText.h"
#include "base/PlainFileName.h"
#include "base/PrintableText.h"
#include "base/Sha256Digest.h"
#include "http/HttpUrl.h"
#include "service/core/VersionRules.h"

#include <cstddef>
#include <cstdint>

std::string PatchFileName(const std::string& url)
{
    const std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string PatchDownloadUrl(const std::string& link, const std::string& title)
{
    const std::size_t slash = link.rfind('/');
    if (slash == std::string::npos)
        return link;
    return link.substr(0, slash + 1) + title;
}

namespace {

// Far above any real patch's name, and below what the folder's full path
// leaves room for: a longer one could not be created and would only flood
// the log at every check.
constexpr std::size_t kMaxPatchFileName = 200;

struct Candidate {
    std::string version = normalizeVersion("0.0");
    std::string url;
    PatchExpected expected;
};

bool ChildText(const XmlElement& item, const char* name, std::string& text)
{
    const XmlElement* field = item.child(name);
    if (field == nullptr)
        return false;
    text = field->getValue();
    return true;
}

// Why an item of a signed feed does not name its patch's size and digest in
// a form that reads; empty when it does, with expected filled.
std::string ExpectedRefusal(const XmlElement& item, PatchExpected& expected)
{
    std::string text;
    if (!ChildText(item, "size", text))
        return "no <size> in a signed feed";
    std::size_t end = 0;
    std::int64_t size = 0;
    if (!ReadDecimal(text, end, size) || end != text.size())
        return "<size> is not a decimal number";
    if (!ChildText(item, "sha256", text))
        return "no <sha256> in a signed feed";
    Sha256Digest digest;
    if (!ReadSha256Hex(text, digest))
        return "<sha256> is not 64 hex digits";
    expected.size = size;
    expected.sha256 = Sha256Hex(digest);
    return std::string();
}

// Raises the candidate to an item: the version first, so that an item without
// a link still raises the bar, as the scan always has. A file name that could
// not be written safely, or a link that is not https in a feed read over
// https, or an item of a signed feed without its patch's size and digest,
// passes the item over as if it were not there.
void TakeItem(Candidate& candidate, const std::string& target, const XmlElement& item, const std::string& title,
              bool feedOverHttps, bool signedFeed, PatchSelection& selection)
{
    const std::string previous = candidate.version;
    candidate.version = target;
    std::string link;
    if (!ChildText(item, "link", link))
        return;
    const std::string url = PatchDownloadUrl(link, title);
    // With a "/" in the link the title is the file name; a "/" in the title
    // itself must not hide a bad name behind the URL's last "/".
    const std::string fileName = link.find('/') == std::string::npos ? link : title;
    std::string reason = UnsafeFileNameReason(fileName);
    if (reason.empty() && fileName.size() > kMaxPatchFileName)
        reason = "file name longer than " + std::to_string(kMaxPatchFileName) + " characters";
    if (reason.empty() && PrintableText(url) != url)
        reason = "control character in the link";
    if (reason.empty() && feedOverHttps && !IsHttpsUrl(url))
        reason = "link not over https in a feed read over https";
    PatchExpected expected;
    if (reason.empty() && signedFeed)
        reason = ExpectedRefusal(item, expected);
    if (!reason.empty()) {
        candidate.version = previous;
        selection.passedOver.push_back({title, fileName, reason});
        return;
    }
    candidate.url = url;
    candidate.expected = expected;
}

}

PatchSelection SelectPatches(const XmlElement& feed, const std::string& clientVer, bool feedOverHttps,
                             bool signedFeed)
{
    const XmlElement& channel = feed.requiredChild("rss").requiredChild("channel");
    const std::string fullBase = normalizeVersion("0.0");
    Candidate step;
    Candidate full;
    PatchSelection selection;

    for (const XmlElement* item = channel.firstChild(); item != nullptr; item = item->nextSibling()) {
        std::string title;
        // An item without title or link is no patch of ours.
        if (item->name != "item" || !ChildText(*item, "title", title))
            continue;
        const PatchTitle patch = ParsePatchTitle(title);
        if (!patch.isPatch)
            continue;
        // A step must lead forward too: one back to an older version
        // would be undone by the next full patch, again and again.
        if (patch.base == clientVer && patch.target > clientVer && patch.target > step.version)
            TakeItem(step, patch.target, *item, title, feedOverHttps, signedFeed, selection);
        else if (patch.target > clientVer && patch.base == fullBase && patch.target > full.version)
            TakeItem(full, patch.target, *item, title, feedOverHttps, signedFeed, selection);
    }

    const Candidate& chosen = step.url.empty() ? full : step;
    if (!chosen.url.empty()) {
        selection.urls.push_back(chosen.url);
        selection.expected = chosen.expected;
    }
    return selection;
}
