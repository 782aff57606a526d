#pragma once

#include "xml/XmlElement.h"

// The two limits on what patch downloads may take, for all games together,
// as both programs know them: children of `velmor` in Velmor.cfg, in KiB/s,
// 0 for none. One holds always; the other while a configured game or its
// launcher runs, so that the game keeps its line.
struct DownloadLimits {
    // No limit by default: a patch should arrive as fast as the line allows
    // while nobody plays.
    static constexpr long long kDefaultAlwaysKiB = 0;
    // While playing, a moderate 1 MiB/s leaves an online game and voice
    // their share of an ordinary line, and still brings a patch of gigabytes
    // within a night.
    static constexpr long long kDefaultPlayingKiB = 1024;
    // 1 GiB/s: above any player's line.
    static constexpr long long kMostKiB = 1024 * 1024;

    static constexpr const char* kAlwaysName = "download_limit";
    static constexpr const char* kPlayingName = "download_limit_playing";

    long long alwaysKiB = kDefaultAlwaysKiB;
    long long playingKiB = kDefaultPlayingKiB;

    // A value that is missing or not wholly decimal digits is its default;
    // one above kMostKiB is kMostKiB.
    static DownloadLimits From(const XmlElement& velmor);
    // Writes both values into `velmor`, each into the first element of its
    // name, added at the end when there is none.
    void WriteInto(XmlElement& velmor) const;
};
