#pragma once

#include "xml/XmlElement.h"

#include <string>
#include <vector>

// The file name a patch URL is saved under: the part after its last "/"
// (the whole URL when it has none).
std::string PatchFileName(const std::string& url);

// The download URL of an item: its link with everything after the last "/"
// replaced by the title; a link without "/" unchanged.
std::string PatchDownloadUrl(const std::string& link, const std::string& title);

struct PassedOverPatch {
    std::string title;
    std::string fileName;
    std::string reason;
};

// What a signed feed names of a patch: its size and SHA-256 (lower-case
// hex). size is -1 when the feed is not signed.
struct PatchExpected {
    long long size = -1;
    std::string sha256;
};

struct PatchSelection {
    // At most one URL: the best step patch from clientVer to a higher version,
    // else the best full patch above it.
    std::vector<std::string> urls;
    // Of the one in urls.
    PatchExpected expected;
    // Candidates whose file name could not be written safely, whose link
    // carries control characters, whose link is not https in a feed read
    // over https, or which lacks a size or digest that reads in a signed
    // feed.
    std::vector<PassedOverPatch> passedOver;
};

// Scans the parsed feed document (rss/channel/item). Throws XmlException when
// rss or channel is missing; an item that fails is skipped. clientVer is in
// normalizeVersion form. feedOverHttps tells that the feed came over https: its
// patches must too, or they would travel in the clear and be applied with the
// service's rights. signedFeed tells that the publisher signed the feed: each
// item must name its patch's <size> and <sha256>, which the download is held
// to.
PatchSelection SelectPatches(const XmlElement& feed, const std::string& clientVer, bool feedOverHttps,
                             bool signedFeed);
