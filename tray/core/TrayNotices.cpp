#include "tray/core/TrayNotices.h"

#include "base/PrintableText.h"
#include "game/RunOutcome.h"

namespace {

// What the player hears of an outcome; false for one that is no news: no
// patch, a feed that could not be read (the next check tries again) or is
// out of date (the service tells the player once), a download under way or
// paused.
bool NoticeFor(const ServiceStateFile::Game& game, TrayNotices::Notice& notice)
{
    RunOutcome outcome;
    if (!RunOutcomeFromText(game.outcome, outcome))
        return false;
    switch (outcome) {
    case RunOutcome::PatchingDone:
        notice.title = game.name + " is up to date";
        notice.text = "A patch was applied: the game is now at version " + game.version + ".";
        return true;
    case RunOutcome::PatchWaiting:
        notice.title = "A patch for " + game.name + " is waiting";
        notice.text = game.detail.empty() ? "The launcher applies it when you start the game." : game.detail;
        return true;
    case RunOutcome::DownloadFailed:
    case RunOutcome::NotEnoughSpace:
    case RunOutcome::PatchHeldBack:
    case RunOutcome::LauncherNotTrusted:
    case RunOutcome::LauncherLogUnusable:
    case RunOutcome::PatchingAborted:
    case RunOutcome::PatchingFailed:
        notice.title = game.name + ": " + game.outcome;
        notice.text = game.detail.empty() ? "Click for the Velmor configuration." : game.detail;
        return true;
    case RunOutcome::NoNewPatch:
    case RunOutcome::FeedNotRead:
    case RunOutcome::FeedOutOfDate:
    case RunOutcome::Downloading:
    case RunOutcome::DownloadPaused:
        return false;
    }
    return false;
}

}  // namespace

std::vector<TrayNotices::Notice> TrayNotices::Update(const std::vector<ServiceStateFile::Game>& games)
{
    std::vector<Notice> notices;
    std::map<std::string, std::string> outcomes;
    for (const ServiceStateFile::Game& game : games) {
        outcomes[game.name] = game.outcome;
        const auto before = outcomes_.find(game.name);
        const bool changed = before == outcomes_.end() || before->second != game.outcome;
        Notice notice;
        if (read_ && changed && NoticeFor(game, notice)) {
            notice.title = FittedText(notice.title, kTitleChars);
            notice.text = FittedText(notice.text, kTextChars);
            notices.push_back(notice);
        }
    }
    outcomes_.swap(outcomes);
    read_ = true;
    return notices;
}
