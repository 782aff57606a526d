#include "service/core/DownloadManager.h"

#include "base/NumberText.h"
#include "game/GameEntry.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <string>
#include <utility>

namespace {
const char* const kExecute = "TDownloadManager::Execute";
}

TDownloadManager::TDownloadManager(AutoResetEvent& doneEvent_, const XmlElement& games,
                                   UpdateRunFactory makeUpdateRun, ScheduleSettings settings, bool everyGameDue)
    : doneEvent(doneEvent_), Games(games), makeUpdateRun_(std::move(makeUpdateRun)),
      settings_(std::move(settings)), everyGameDue_(everyGameDue)
{
    WRITE_LOG("TDownloadManager::TDownloadManager", "");
    Start();
}

TDownloadManager::~TDownloadManager()
{
    Terminate();
    wakeEvent.Set();
    WaitFor();
    WRITE_LOG("~TDownloadManager::TDownloadManager", "");
}

void TDownloadManager::DoTerminate()
{
    finished_.store(true);
    doneEvent.Set();
}

void TDownloadManager::Execute()
{
    WRITE_LOG(kExecute, "");
    settings_.passStarts(everyGameDue_);
    try {
        Games.getFirst();
    } catch (...) {
        WRITE_LOG(kExecute, "No games...");
    }
    while (!Games.atEnd() && !Terminated()) {
        // One guard per entry: a broken entry must not cost the games after it.
        try {
            RunIfDue(*Games.getNext(0));
        } catch (const XmlException& e) {
            WRITE_LOG(kExecute, "XmlException=" + e.message);
        } catch (...) {
            WRITE_LOG(kExecute, "Recovered from an unexpected exception");
        }
        Games.getNext();
    }
    // Also after a stop request: the worker reads a complete result either way.
    ComputeNextWait();
    WRITE_LOG(kExecute, "Work done");
}

void TDownloadManager::RunIfDue(XmlElement& game)
{
    GameEntry entry = GameEntry::Requiring(game, {GameField::Time});
    UnixTime due = ReadNumber64(entry.time.c_str());
    const UnixTime now = settings_.now();
    // Counted from now, the next check follows one interval after this one;
    // a game already overdue keeps its own time, and a server's wait holds
    // against the player's request as against the schedule.
    if (everyGameDue_ && due > now && settings_.serverWait(GameEntry::From(game).name) <= now)
        due = now;
    if (!Schedule::IsDue(due, now))
        return;
    entry = GameEntry::Requiring(game, {GameField::Name});
    WRITE_LOG(kExecute, entry.name);
    entry = GameEntry::Requiring(game, {GameField::Interval});
    // Advanced before the run starts, so a failing run is retried one
    // interval later rather than at every cycle.
    const UnixTime advanced = Schedule::Advance(due, ReadNumber(entry.interval.c_str()));
    entry.time = std::to_string(advanced);
    entry.WriteInto(game);
    std::unique_ptr<Thread> run = makeUpdateRun_(wakeEvent, game, advanced, settings_.now);
    wakeEvent.Wait(kInfiniteWait);
    run.reset();
    const UnixTime asked = settings_.serverWait(entry.name);
    const bool paused = settings_.dueAgain(entry.name);
    const UnixTime next = Schedule::NextCheck(advanced, asked, paused, settings_.hoursBegin(entry.name), settings_.now());
    if (next != advanced) {
        entry.time = std::to_string(next);
        entry.WriteInto(game);
    }
}

void TDownloadManager::ComputeNextWait()
{
    Schedule::NextWait next(settings_);
    const UnixTime now = settings_.now();
    try {
        for (Games.getFirst(); !Games.atEnd(); Games.getNext()) {
            try {
                next.Consider(
                    ReadNumber64(GameEntry::Requiring(*Games.getNext(0), {GameField::Time}).time.c_str()), now);
            } catch (...) {
                // An entry without a time (it did not merge) has no due time.
            }
        }
    } catch (...) {
        WRITE_LOG(kExecute, "No luck with Games.getFirst()");
    }
    nextWaitMs = next.Milliseconds();
}
