#pragma once

#include "service/core/FeedSequences.h"
#include "service/core/Schedule.h"
#include "xml/XmlElement.h"

#include <cstdint>
#include <string>

// Whether a feed the publisher signed is the one meant for this game and
// still current. A signature says who made a feed, not for which game or
// when: its channel must name the game (<game>, as Velmor.cfg spells it), a
// time it holds until (<expires>, RFC 3339 in UTC) and its place in the
// publisher's sequence (<sequence>, raised at every re-signing), so that
// another game's feed, or an older one served again, is refused.
class FeedFreshness {
public:
    struct Verdict {
        // Why the feed is refused, in the log's words; empty when accepted.
        std::string refusal;
        // Expired or older than one accepted before: the publisher's feed
        // is out of date, which the player is told.
        bool stale = false;
        // The feed's sequence, when it was read.
        std::int64_t sequence = 0;
    };

    // feed is the parsed document, left as it is. An equal sequence is accepted: the kept
    // copy of an unchanged feed is judged again at every check. Throws
    // XmlException when the feed has no rss or channel.
    static Verdict Judge(const XmlElement& feed, const std::string& game, UnixTime now, const FeedSequences& sequences);
};
