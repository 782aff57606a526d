/*
 * Turns service starts and stops, ended runs and unwritable files into typed events for a sink.
 * Each public method picks a throttle key, a type, an id and the strings, then hands them to
 * Write. Write shortens the strings, asks the throttle whether the key may pass now, and only then
 * calls the sink.
 */
#include "service/core/ServiceEvents.h"

#include "base/PrintableText.h"

namespace {

// A key of the throttle: the game and the outcome's own word, so that one
// outcome kept quiet does not keep another of the same game quiet.
std::string Key(const std::string& game, const char* outcome)
{
    return game + '\n' + outcome;
}

}  // namespace

ServiceEvents::ServiceEvents(Sink& sink, UnixClock now) : sink_(sink), now_(std::move(now)) {}

void ServiceEvents::ServiceStarted()
{
    Write(Key("", "started"), Type::Information, kServiceStarted, {});
}

void ServiceEvents::ServiceStopped()
{
    Write(Key("", "stopped"), Type::Information, kServiceStopped, {});
}

void ServiceEvents::RunEnded(const RunEnd& run)
{
    // Keyed without a game, so runs of different games share one throttle entry. There is no
    // return: the run's own outcome may still add a second event.
    if (!run.unwritableState.empty())
        Write(Key("", "state not writable"), Type::Error, kStateNotWritable, {run.unwritableState});
    if (run.feedRefused) {
        Write(Key(run.game, "feed refused"), Type::Warning, kFeedRefused, {run.game, run.detail});
        // A refused feed is the whole story of the run: going on to the switch could report its
        // outcome as well.
        return;
    }
    const char* outcome = RunOutcomeText(run.outcome);
    switch (run.outcome) {
    case RunOutcome::PatchingDone:
        Write(Key(run.game, outcome), Type::Information, kPatchApplied, {run.game, run.detail});
        break;
    case RunOutcome::PatchingFailed:
    case RunOutcome::PatchingAborted:
    case RunOutcome::LauncherLogUnusable:
        // Three outcomes share this id, so the outcome's text goes along as the second string to
        // tell them apart.
        Write(Key(run.game, outcome), Type::Error, kPatchingFailed, {run.game, outcome, run.detail});
        break;
    case RunOutcome::PatchHeldBack:
        Write(Key(run.game, outcome), Type::Warning, kPatchHeldBack, {run.game, run.detail});
        break;
    case RunOutcome::LauncherNotTrusted:
        Write(Key(run.game, outcome), Type::Warning, kLauncherRefused, {run.game, run.detail});
        break;
    // The rest is the player's business or the next check's: the state
    // file and the log tell them.
    case RunOutcome::NoNewPatch:
    case RunOutcome::FeedNotRead:
    case RunOutcome::FeedOutOfDate:
    case RunOutcome::DownloadFailed:
    case RunOutcome::Downloading:
    case RunOutcome::DownloadPaused:
    case RunOutcome::NotEnoughSpace:
    case RunOutcome::PatchWaiting:
        break;
    }
}

void ServiceEvents::LogNotWritable(const std::string& file)
{
    Write(Key("", "log not writable"), Type::Error, kLogNotWritable, {file});
}

void ServiceEvents::Write(const std::string& key, Type type, Id id, std::vector<std::string> strings)
{
    // Only the strings are fitted, not the key: what the throttle compares does not depend on the
    // detail or its length.
    for (std::string& text : strings)
        text = FittedText(text, kMaxStringChars);
    // Held across the sink call too, so concurrent callers neither race on the throttle nor enter
    // the sink together through this object.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!throttle_.Allow(key, now_()))
        return;
    sink_.Write(type, id, strings);
}
