/*
 * Judges a parsed feed against the game's name, the clock and the highest sequence accepted so
 * far, and returns at the first fault with its reason. The name is compared first, so another
 * game's feed is never reported as stale. Only an expired feed or a lower sequence sets stale;
 * missing or malformed fields do not. Nothing is recorded here: the caller passes the sequence to
 * Accept once the refusal is empty.
 */
#include "service/core/FeedFreshness.h"

#include "base/NumberText.h"
#include "base/PrintableText.h"
#include "base/UtcTime.h"

FeedFreshness::Verdict FeedFreshness::Judge(const XmlElement& feed, const std::string& game, UnixTime now,
                                            const FeedSequences& sequences)
{
    const XmlElement& channel = feed.requiredChild("rss").requiredChild("channel");
    Verdict verdict;
    const XmlElement* named = channel.child("game");
    if (named == nullptr) {
        verdict.refusal = "the feed names no game";
        return verdict;
    }
    if (named->value != game) {
        verdict.refusal = "the feed is signed for " + PrintableExcerpt(named->value);
        return verdict;
    }
    const XmlElement* expires = channel.child("expires");
    const XmlElement* sequence = channel.child("sequence");
    if (expires == nullptr) {
        verdict.refusal = "the feed names no <expires>";
        return verdict;
    }
    if (sequence == nullptr) {
        verdict.refusal = "the feed names no <sequence>";
        return verdict;
    }
    UnixTime expiry = 0;
    if (!ReadRfc3339Utc(expires->value, expiry)) {
        verdict.refusal = "the feed's <expires> is not a time such as 2027-01-10T00:00:00Z: " +
                          PrintableExcerpt(expires->value);
        return verdict;
    }
    const std::string& number = sequence->value;
    std::size_t pos = 0;
    // The number must fill the whole element; anything left after it refuses the feed.
    if (!ReadDecimal(number, pos, verdict.sequence) || pos != number.size()) {
        verdict.refusal = "the feed's <sequence> is not a decimal number: " + PrintableExcerpt(number);
        return verdict;
    }
    // The expiry second itself already counts as expired.
    if (expiry <= now) {
        verdict.refusal = "the feed expired at " + Rfc3339Utc(expiry);
        verdict.stale = true;
        return verdict;
    }
    const FeedSequences::Accepted* highest = sequences.Highest(game);
    // With 7 as the highest, 6 is refused while 7 and 8 pass. A game without a record has nothing
    // to fall below.
    if (highest != nullptr && verdict.sequence < highest->sequence) {
        verdict.refusal = "the feed, sequence " + std::to_string(verdict.sequence) +
                          ", is older than the feed accepted on " + Rfc3339Utc(highest->at) + ", sequence " +
                          std::to_string(highest->sequence);
        verdict.stale = true;
    }
    return verdict;
}
