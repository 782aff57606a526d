#include "service/core/DownloadManager.h"

#include "base/NumberText.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <string>
#include <utility>

namespace {
const char* const kExecute = "TDownloadManager::Execute";
}

TDownloadManager::TDownloadManager(AutoResetEvent& doneEvent_, const XmlElement& games,
                                   UpdateRunFactory makeUpdateRun, ScheduleSettings settings)
    : doneEvent(doneEvent_), Games(games), makeUpdateRun_(std::move(makeUpdateRun)),
      settings_(std::move(settings))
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
    doneEvent.Set();
}

void TDownloadManager::Execute()
{
    WRITE_LOG(kExecute, "");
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
    XmlElement* timeField = game.getChild("time");
    const UnixTime due = ReadNumber(timeField->getValue());
    if (!Schedule::IsDue(due, settings_.now()))
        return;
    WRITE_LOG(kExecute, game.getChild("name")->value);
    const std::int32_t interval = ReadNumber(game.getChild("interval")->getValue());
    // Advanced before the run starts, so a failing run is retried one
    // interval later rather than at every cycle.
    timeField->value = std::to_string(Schedule::Advance(due, interval));
    std::unique_ptr<Thread> run = makeUpdateRun_(wakeEvent, game);
    wakeEvent.Wait(kInfiniteWait);
    run.reset();
}

void TDownloadManager::ComputeNextWait()
{
    Schedule::NextWait next(settings_);
    const UnixTime now = settings_.now();
    try {
        for (Games.getFirst(); !Games.atEnd(); Games.getNext()) {
            try {
                next.Consider(ReadNumber(Games.getNext(0)->getChild("time")->getValue()), now);
            } catch (...) {
                // An entry without a time (it did not merge) has no due time.
            }
        }
    } catch (...) {
        WRITE_LOG(kExecute, "No luck with Games.getFirst()");
    }
    nextWaitMs = next.Milliseconds();
}
