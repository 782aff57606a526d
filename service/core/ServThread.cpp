#include "service/core/ServThread.h"

#include "service/core/ExceptionText.h"
#include "service/core/GameListMerge.h"
#include "base/ProgramDir.h"
#include "base/SystemInfo.h"
#include "base/UserMessage.h"
#include "service/core/WriteLog.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace {
const char* const kExecute = "TServThread::Execute";
}

TServThread::TServThread(UpdateRunFactory makeUpdateRun, ScheduleSettings settings, PublisherKeyReader readKey)
    : makeUpdateRun_(std::move(makeUpdateRun)), settings_(std::move(settings)), readKey_(std::move(readKey)),
      checkNowGate_(settings_.checkNowSpacingMs)
{
    Start();
}

TServThread::~TServThread()
{
    Terminate();
    wakeEvent.Set();
    WaitFor();
}

void TServThread::CheckEveryGameNow()
{
    // Asked again before the pass: one request, one line, one wake.
    if (everyGameDueAsked_.exchange(true))
        return;
    WRITE_LOG("TServThread::CheckEveryGameNow", "Asked to check every game now");
    wakeEvent.Set();
}

std::uint32_t TServThread::MsUntilAskedPass() const
{
    return checkNowGate_.MsUntilOpen(SystemInfo::SteadyMs());
}

void TServThread::Execute()
{
    XmlElement gameList;
    std::uint32_t waitMs = kInfiniteWait;
    // Counting the start as a time-out begins the first cycle at once.
    WaitResult waitResult = WaitResult::Timeout;
    for (;;) {
        // Steps have guards of their own; this one takes whatever else fails,
        // so that the worker never ends while the service runs on.
        try {
            if (manager && manager->Finished()) {
                waitMs = static_cast<std::uint32_t>(manager->nextWaitMs);
                TakeOverResults(gameList);
                // Asked during the pass: the next one follows at once, or
                // once the last asked pass is far enough back.
                if (everyGameDueAsked_.load())
                    waitMs = std::min(waitMs, MsUntilAskedPass());
            } else if (manager) {
                // A request to check every game waits for the pass's end.
                if (waitResult == WaitResult::Timeout)
                    WRITE_LOG(kExecute, "Woke up even though the DownloadManager is running");
                waitMs = kInfiniteWait;
            } else if (waitResult == WaitResult::Timeout || (everyGameDueAsked_.load() && MsUntilAskedPass() == 0)) {
                waitMs = StartCycle(gameList);
            } else if (everyGameDueAsked_.load()) {
                // Too soon after the last asked pass: kept for its spacing's
                // end, the schedule's own wake staying as it was.
                const std::uint32_t untilOpen = MsUntilAskedPass();
                if (checkNowGate_.KeptFirst())
                    WRITE_LOG(kExecute, "Asked again within " + std::to_string(settings_.checkNowSpacingMs / 1000) +
                                            " seconds of the last check asked for: every game is checked in " +
                                            std::to_string((untilOpen + 999) / 1000) + " seconds");
                const std::uint64_t now = SystemInfo::SteadyMs();
                const std::uint64_t untilScheduled = scheduledWakeMs_ > now ? scheduledWakeMs_ - now : 0;
                waitMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(untilOpen, untilScheduled));
            }
        } catch (...) {
            // A running manager still signals its end; without one, the next
            // attempt follows as after a cycle without games.
            waitMs = manager ? kInfiniteWait : settings_.noGamesWaitMs;
            LOG_EXCEPTION(kExecute, "The check cycle failed: ");
        }
        try {
            WRITE_LOG(kExecute, "Sleeping " + std::to_string(waitMs / 1000) + " seconds");
        } catch (...) {
            // Only the line's text could not be made: the line is lost, not the sleep.
        }
        scheduledWakeMs_ = waitMs == kInfiniteWait ? UINT64_MAX : SystemInfo::SteadyMs() + waitMs;
        waitResult = wakeEvent.Wait(waitMs);
        if (Terminated())
            break;
    }
    // Stops a pass still running, and the update run in flight with it.
    manager.reset();
    WRITE_LOG(kExecute, "Shutting down gracefully");
}

std::uint32_t TServThread::StartCycle(XmlElement& gameList)
{
    try {
        // Taken by this pass whatever it finds: without games there is
        // nothing to check. Too soon after the last one, it waits.
        const bool everyGameDue = MsUntilAskedPass() == 0 && everyGameDueAsked_.exchange(false);
        if (everyGameDue)
            checkNowGate_.PassStarted(SystemInfo::SteadyMs());
        int count = 0;
        try {
            // The key as installed now, as each update run reads it too.
            const std::unique_ptr<PublisherSignature> key = readKey_ ? readKey_() : nullptr;
            count = MergeGameList(ProgramDir, gameList, settings_.now(), key.get());
        } catch (const std::exception&) {
            // A missing or broken file: no valid games in this cycle.
        }
        if (count >= 1) {
            manager = std::make_unique<TDownloadManager>(wakeEvent, gameList, makeUpdateRun_, settings_,
                                                         everyGameDue);
            return kInfiniteWait;
        }
        WRITE_LOG(kExecute, "No valid games - Won't start DownloadManager");
        SendUserMessage("No valid games", "No valid games", false);
        return settings_.noGamesWaitMs;
    } catch (const std::exception& e) {
        // The manager could not be created (its thread, its memory). The
        // worker must go on cycling, whatever the kind of failure.
        const std::string message = e.what();
        WRITE_LOG(kExecute, "Failed starting the download manager" + message);
        SendUserMessage("Failed starting the download manager", message, false);
        return settings_.noGamesWaitMs;
    }
}

void TServThread::TakeOverResults(XmlElement& gameList)
{
    try {
        gameList = manager->Games;
    } catch (...) {
        // Only the copy can fail; the manager's thread has ended and its
        // destructor does not throw, so it is dropped below exactly once,
        // and the next time-out starts a new cycle on the previous list.
        WRITE_LOG(kExecute, "MEMORY LEAK");
    }
    manager.reset();
}
