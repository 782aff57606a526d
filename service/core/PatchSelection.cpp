#include "service/core/PatchSelection.h"

#include "base/AsciiText.h"
#include "service/core/VersionRules.h"
#include "xml/XmlException.h"

#include <cstddef>

std::string PatchFileName(const std::string& url)
{
    const std::size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

namespace {

bool IsReservedDeviceName(const std::string& name)
{
    // Windows maps these to devices whatever extension follows, and ignores
    // trailing blanks before it ("NUL .txt").
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();

    static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* reserved : fixed)
        if (SameAsciiIgnoringCase(stem, reserved))
            return true;
    const std::string prefix = stem.substr(0, 3);
    if (stem.size() == 4 && (SameAsciiIgnoringCase(prefix, "COM") || SameAsciiIgnoringCase(prefix, "LPT"))) {
        // Digits 1 to 9, and the superscript digits of the ANSI code page.
        const unsigned char digit = static_cast<unsigned char>(stem[3]);
        return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

}

std::string UnsafeFileNameReason(const std::string& name)
{
    if (name.empty())
        return "empty name";
    if (name == "." || name == "..")
        return "names a directory";
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20)
            return "control character";
        if (std::string("<>:\"/\\|?*").find(c) != std::string::npos)
            return std::string("character '") + c + "'";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "trailing dot or blank";
    if (IsReservedDeviceName(name))
        return "reserved device name";
    return std::string();
}

std::string PatchDownloadUrl(const std::string& link, const std::string& title)
{
    const std::size_t slash = link.rfind('/');
    if (slash == std::string::npos)
        return link;
    return link.substr(0, slash + 1) + title;
}

std::string PrintableText(const std::string& text)
{
    std::string printable = text;
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return printable;
}

namespace {

struct Candidate {
    std::string version = normalizeVersion("0.0");
    std::string url;
};

// Raises the candidate to an item: the version first, so that an item without
// a link still raises the bar, as the scan always has. A file name that could
// not be written safely passes the item over as if it were not there.
void TakeItem(Candidate& candidate, const std::string& target, XmlElement& item, const std::string& title,
              PatchSelection& selection)
{
    const std::string previous = candidate.version;
    candidate.version = target;
    const std::string link = item.getChild("link")->getValue();
    const std::string url = PatchDownloadUrl(link, title);
    // With a "/" in the link the title is the file name; a "/" in the title
    // itself must not hide a bad name behind the URL's last "/".
    const std::string fileName = link.find('/') == std::string::npos ? link : title;
    std::string reason = UnsafeFileNameReason(fileName);
    if (reason.empty() && PrintableText(url) != url)
        reason = "control character in the link";
    if (!reason.empty()) {
        candidate.version = previous;
        selection.passedOver.push_back({title, fileName, reason});
        return;
    }
    candidate.url = url;
}

}

PatchSelection SelectPatches(XmlElement& feed, const std::string& clientVer)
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
            if (patch.base == clientVer && patch.target > step.version)
                TakeItem(step, patch.target, *item, title, selection);
            else if (patch.target > clientVer && patch.base == fullBase && patch.target > full.version)
                TakeItem(full, patch.target, *item, title, selection);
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
