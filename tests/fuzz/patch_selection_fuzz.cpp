// Feeds a patch feed as a server might send it, with an installed version, to
// the patch selection: the input's first line is the installed version, the
// rest the feed text. Beside crashes, hangs and undefined behaviour, a
// finding is any broken promise of the selection or the version rules: more
// than one URL; a URL with control characters, or whose file name is no plain
// file name; a URL that no qualifying item of the feed gives; a result that
// depends on the cursors an earlier scan left; an exception other than an
// XmlException for a missing rss or channel; a normalized version that
// normalizes again to something else, or two versions of decimal fields that
// compare otherwise than their numbers.
#include "base/PlainFileName.h"
#include "base/PrintableText.h"
#include "service/core/PatchSelection.h"
#include "service/core/VersionRules.h"
#include "xml/XmlElement.h"
#include "xml/XmlException.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* promise, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", promise, PrintableText(detail).c_str());
    std::abort();
}

// The first child of that name, found without moving any cursor, so that the
// checks see the tree as the selection left it.
const XmlElement* ChildNamed(const XmlElement& parent, const std::string& name)
{
    for (const XmlElement* child = parent.firstChild(); child != nullptr; child = child->nextSibling())
        if (child->name == name)
            return child;
    return nullptr;
}

// A version whose fields are decimal numbers of at most 10 digits (the width
// normalizeVersion pads to), as the pair of numbers; text without "." is the
// second field alone, an empty field is 0.
bool DecimalVersion(const std::string& text, std::pair<std::uint64_t, std::uint64_t>& number)
{
    const std::size_t dot = text.find('.');
    const std::string major = dot == std::string::npos ? std::string() : text.substr(0, dot);
    const std::string minor = dot == std::string::npos ? text : text.substr(dot + 1);
    std::uint64_t fields[2] = {0, 0};
    const std::string* texts[2] = {&major, &minor};
    for (int i = 0; i < 2; ++i) {
        if (texts[i]->size() > 10)
            return false;
        for (char c : *texts[i]) {
            if (c < '0' || c > '9')
                return false;
            fields[i] = fields[i] * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    number = {fields[0], fields[1]};
    return true;
}

void CheckNormalized(const std::string& version)
{
    const std::string normalized = normalizeVersion(version);
    const std::size_t dot = normalized.find('.');
    if (dot == std::string::npos || dot < 10 || normalized.size() - dot - 1 < 10)
        Fail("a normalized version has two fields of at least 10 characters", version + " -> " + normalized);
    if (normalizeVersion(normalized) != normalized)
        Fail("a normalized version normalizes to itself", version + " -> " + normalized);
}

// Byte order of the normalized forms is the order of the numbers.
void CheckOrder(const std::string& a, const std::string& b)
{
    std::pair<std::uint64_t, std::uint64_t> numberA;
    std::pair<std::uint64_t, std::uint64_t> numberB;
    if (!DecimalVersion(a, numberA) || !DecimalVersion(b, numberB))
        return;
    const int bytes = normalizeVersion(a).compare(normalizeVersion(b));
    const int numbers = numberA < numberB ? -1 : numberB < numberA ? 1 : 0;
    if ((bytes < 0 ? -1 : bytes > 0 ? 1 : 0) != numbers)
        Fail("normalized versions compare like their numbers", a + " vs " + b);
}

struct FeedItem {
    std::string title;
    const XmlElement* link;
};

std::vector<FeedItem> Items(const XmlElement& channel)
{
    std::vector<FeedItem> items;
    for (const XmlElement* child = channel.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (child->name != "item")
            continue;
        // The selection reads values as C strings, as getValue gives them.
        if (const XmlElement* title = ChildNamed(*child, "title"))
            items.push_back({title->getValue(), ChildNamed(*child, "link")});
    }
    return items;
}

// Whether an item that is a step patch from the installed version, or a full
// patch above it, gives this URL.
bool GivenByQualifyingItem(const std::vector<FeedItem>& items, const std::string& url, const std::string& clientVer)
{
    for (const FeedItem& item : items) {
        const PatchTitle patch = ParsePatchTitle(item.title);
        const bool step = patch.base == clientVer;
        const bool full = patch.base == normalizeVersion("0.0") && patch.target > clientVer;
        if (patch.isPatch && (step || full) && item.link != nullptr &&
            PatchDownloadUrl(item.link->getValue(), item.title) == url)
            return true;
    }
    return false;
}

void CheckSelection(const PatchSelection& selection, const std::vector<FeedItem>& items, const std::string& clientVer)
{
    if (selection.urls.size() > 1)
        Fail("at most one URL", selection.urls[0] + " " + selection.urls[1]);
    for (const std::string& url : selection.urls) {
        if (PrintableText(url) != url)
            Fail("a chosen URL has no control characters", url);
        const std::string reason = UnsafeFileNameReason(PatchFileName(url));
        if (!reason.empty())
            Fail("a chosen URL names a plain file", reason + ": " + url);
        if (!GivenByQualifyingItem(items, url, clientVer))
            Fail("a chosen URL comes from a qualifying item", url);
    }
    for (const PassedOverPatch& patch : selection.passedOver)
        if (patch.reason.empty())
            Fail("a passed-over patch says why", patch.title);
}

bool SameSelection(const PatchSelection& a, const PatchSelection& b)
{
    if (a.urls != b.urls || a.passedOver.size() != b.passedOver.size())
        return false;
    for (std::size_t i = 0; i < a.passedOver.size(); ++i)
        if (a.passedOver[i].title != b.passedOver[i].title || a.passedOver[i].fileName != b.passedOver[i].fileName ||
            a.passedOver[i].reason != b.passedOver[i].reason)
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string installed = input.substr(0, lineEnd);
    const std::string feedText = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    CheckNormalized(installed);
    const std::string clientVer = normalizeVersion(installed);

    XmlElement feed;
    try {
        feed.parse(feedText);
    } catch (const XmlException&) {
        return 0;
    }

    PatchSelection selection;
    try {
        selection = SelectPatches(feed, clientVer, false, false);
    } catch (const XmlException& error) {
        const XmlElement* rss = ChildNamed(feed, "rss");
        if (rss != nullptr && ChildNamed(*rss, "channel") != nullptr)
            Fail("only a missing rss or channel throws", error.message);
        return 0;
    }

    const std::vector<FeedItem> items = Items(*ChildNamed(*ChildNamed(feed, "rss"), "channel"));
    CheckSelection(selection, items, clientVer);
    // The scan leaves cursors behind; a second scan must not see them.
    if (!SameSelection(SelectPatches(feed, clientVer, false, false), selection))
        Fail("a second scan of the same feed selects the same", selection.urls.empty() ? "" : selection.urls[0]);

    for (const FeedItem& item : items) {
        const PatchTitle patch = ParsePatchTitle(item.title);
        if (patch.isPatch != (item.title.find("_client") != std::string::npos) ||
            (patch.isPatch && (normalizeVersion(patch.target) != patch.target || normalizeVersion(patch.base) != patch.base)))
            Fail("a title parses into normalized versions", item.title);
        // Any two fields of the input that are versions of decimal numbers.
        for (std::size_t begin = 0; begin <= item.title.size();) {
            const std::size_t end = std::min(item.title.find('_', begin), item.title.size());
            CheckOrder(installed, item.title.substr(begin, end - begin));
            begin = end + 1;
        }
    }
    return 0;
}
