/*
 * Reads one game's patch feed and selects the patches that suit the installed version, handing
 * failures back as text in the result. Check calls ValidPatches, which fetches the feed or takes
 * the kept copy; with a publisher's key it then verifies the signature, judges freshness and
 * records the sequence, in that order, before selecting patches. A stage that fails throws, which
 * skips the later ones. stale_ and refused_ carry to Check what the exception's text alone would
 * not tell it.
 */
#include "service/core/FeedCheck.h"

#include "base/PlatformError.h"
#include "base/PrintableText.h"
#include "http/HttpUrl.h"
#include "service/core/FeedFreshness.h"
#include "service/core/RunLog.h"
#include "service/core/ServerWait.h"
#include "service/core/VersionRules.h"
#include "xml/XmlElement.h"
#include "xml/XmlException.h"

using namespace RunLog;

// The four arguments are held as references, the clock included, so they must outlive this object;
// a temporary passed here would dangle.
FeedCheck::FeedCheck(const GameEntry& game, UpdateRunMemory& memory, const RunSides& sides, const UnixClock& now)
    : game_(game), memory_(memory), sides_(sides), now_(now), feedBase_(game.patchInfoUrl)
{
    // The feed's names are appended directly, so "base/game" must become "base/game/" to give
    // "base/game/rss/". The empty test comes first because back() on an empty string is undefined.
    if (feedBase_.empty() || feedBase_.back() != '/')
        feedBase_ += '/';
}

FeedCheck::Result FeedCheck::Check(const std::string& installedVersion)
{
    Result result;
    try {
        result.selection = ValidPatches(installedVersion);
        result.read = true;
        return result;
    } catch (const XmlException& error) {
        result.failure = RUN_LOG(kGetValidPatches, "XmlException: " + error.message);
    } catch (const HttpError& error) {
        // Handlers are tried in order, so this one must stay ahead of the general std::exception
        // for the wait to be noted.
        NoteServerWait(error, game_.name, now_(), memory_);
        result.failure = error.what();
        RUN_LOG(kGetValidPatches, "Exception: " + result.failure);
    } catch (const std::exception& error) {
        result.failure = error.what();
        RUN_LOG(kGetValidPatches, "Exception: " + result.failure);
    } catch (...) {
        result.failure = RUN_LOG(kGetValidPatches, "xmlRss parsing failed");
    }
    RUN_LOG(kExecute, "Could not download " + feedBase_ + "rss/: " + result.failure);
    if (stale_) {
        // Told once per game: the feed stays out of date until the
        // publisher signs it again.
        const std::string words = "The publisher's feed for " + game_.name +
                                  " is out of date, so Velmor cannot tell whether a newer patch exists";
        // insert reports true only when the name was not in the set yet. The set belongs to the
        // run memory, so it outlasts this object.
        if (memory_.staleFeedsTold.insert(game_.name).second)
            sides_.tell("Feed out of date", words);
        result.outOfDate = true;
        result.failure = words + ": " + result.failure;
    }
    result.refused = refused_;
    return result;
}

PatchSelection FeedCheck::ValidPatches(const std::string& installedVersion)
{
    const std::string feedUrl = feedBase_ + "rss/";
    HttpRequestOptions options;
    options.ifChanged = memory_.keptFeeds.ValidatorsFor(game_.name, feedUrl);
    // A cache between here and the server asks it again, so that a
    // re-signed feed arrives at once.
    options.revalidate = true;
    const HttpTextAnswer answer = sides_.http.GetText(feedUrl, options);
    if (answer.notModified)
        RUN_LOG(kGetValidPatches, "The feed of " + game_.name + " is unchanged, using the kept copy");
    const KeptFeeds::Feed kept = memory_.keptFeeds.Settle(game_.name, feedUrl, answer);
    // A kept copy is checked again too: the key may have come or changed
    // since it was fetched.
    if (sides_.signature)
        CheckFeedSignature(kept.bytes);
    // With a key, parsing waits until the signature over the kept bytes has verified.
    XmlElement feed;
    feed.parse(kept.text);
    if (sides_.signature) {
        const FeedFreshness::Verdict verdict = FeedFreshness::Judge(feed, game_.name, now_(), memory_.feedSequences);
        if (!verdict.refusal.empty()) {
            // Set before the throw, since the exception takes only the refusal's words to Check.
            stale_ = verdict.stale;
            throw PlatformError(verdict.refusal);
        }
        // Reached only by a feed that Judge let pass, so a refused one cannot raise the highest
        // sequence. A failed write is logged and the check goes on.
        if (!memory_.feedSequences.Accept(game_.name, verdict.sequence, now_()))
            RUN_LOG(kGetValidPatches, "Could not write " + memory_.feedSequences.FileName());
    }
    const PatchSelection selection =
        SelectPatches(feed, normalizeVersion(installedVersion), IsHttpsUrl(feedUrl), sides_.signature != nullptr);
    for (const PassedOverPatch& patch : selection.passedOver)
        RUN_LOG(kGetValidPatches, "Patch passed over, " + patch.reason + ": " + PrintableExcerpt(patch.fileName) +
                                      " (" + PrintableExcerpt(patch.title) + ")");
    return selection;
}

// Throws PlatformError, naming the signature, unless the publisher signed
// exactly these bytes. The signature's own answer asks no wait of the
// schedule: only the feed's does.
void FeedCheck::CheckFeedSignature(const std::string& feedBytes)
{
    std::string signature;
    try {
        HttpRequestOptions options;
        options.textLimit = PublisherSignature::kMaxSignatureBytes;
        options.revalidate = true;
        signature = sides_.http.GetText(feedBase_ + "rss.sig", options).bytes;
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("the feed's signature could not be fetched: ") + error.what());
    }
    bool signedByPublisher = false;
    try {
        // A false answer and an exception differ: only false sets refused_, while a check that
        // could not be made fails the feed without counting as a refusal.
        signedByPublisher = sides_.signature->Verify(feedBytes, signature);
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("the feed's signature could not be checked: ") + error.what());
    }
    if (!signedByPublisher) {
        refused_ = true;
        throw PlatformError("the feed's signature does not verify with the publisher's key");
    }
}
