#include "service/core/PatchSelection.h"

#include "base/PlainFileName.h"
#include "base/PrintableText.h"
#include "http/HttpUrl.h"
#include "service/core/VersionRules.h"
#include "xml/XmlException.h"

#include <cstddef>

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
};

// Raises the candidate to an item: the version first, so that an item without
// a link still raises the bar, as the scan always has. A file name that could
// not be written safely, or a link that is not https in a feed read over
// https, passes the item over as if it were not there.
void TakeItem(Candidate& candidate, const std::string& target, XmlElement& item, const std::string& title,
              bool feedOverHttps, PatchSelection& selection)
{
    const std::string previous = candidate.version;
    candidate.version = target;
    const std::string link = item.getChild("link")->getValue();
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
    if (!reason.empty()) {
        candidate.version = previous;
        selection.passedOver.push_back({title, fileName, reason});
        return;
    }
    candidate.url = url;
}

}

PatchSelection SelectPatches(XmlElement& feed, const std::string& clientVer, bool feedOverHttps)
{
    XmlElement* channel = feed.getChild("rss")->getChild("channel");
    const std::string fullBase = normalizeVersion("0.0");
    Candidate step;
    Candidate full;
    PatchSelection selection;

    for (XmlElement* item = channel->getFirst(); !channel->atEnd(); item = channel->getNext()) {
        if (item->name != "item")
            continue;
        try {
            const std::string title = item->getChild("title")->getValue();
            const PatchTitle patch = ParsePatchTitle(title);
            if (!patch.isPatch)
                continue;
            // A step must lead forward too: one back to an older version
            // would be undone by the next full patch, again and again.
            if (patch.base == clientVer && patch.target > clientVer && patch.target > step.version)
                TakeItem(step, patch.target, *item, title, feedOverHttps, selection);
            else if (patch.target > clientVer && patch.base == fullBase && patch.target > full.version)
                TakeItem(full, patch.target, *item, title, feedOverHttps, selection);
        } catch (const XmlException&) {
            // An item without title or link is no patch of ours.
        }
    }

    if (!step.url.empty())
        selection.urls.push_back(step.url);
    else if (!full.url.empty())
        selection.urls.push_back(full.url);
    return selection;
}
