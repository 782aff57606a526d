#pragma once

#include "base/AutoResetEvent.h"
#include "service/core/CheckNowGate.h"
#include "service/core/DownloadManager.h"
#include "service/core/PublisherSignature.h"
#include "service/core/Schedule.h"
#include "service/core/Thread.h"

#include <atomic>
#include <memory>

// The service's one long-lived worker: at every check cycle it merges the two
// configuration files into the game list, runs a download manager over it,
// takes back the advanced due times and sleeps until the next game is due.
// Destroying it is the stop request; it returns once the manager and its
// update run have ended.
class TServThread : public Thread {
public:
    // readKey reads the publisher's key at each cycle, for the definitions'
    // signature; empty for none.
    explicit TServThread(UpdateRunFactory makeUpdateRun, ScheduleSettings settings = ScheduleSettings(),
                         PublisherKeyReader readKey = PublisherKeyReader());
    ~TServThread() override;

    // Makes every game due in the next pass and wakes the worker for it. Safe
    // from any thread; asked during a pass, the next pass follows at its end.
    // Such passes come at most once per checkNowSpacingMs: requests in
    // between are one, for the spacing's end.
    void CheckEveryGameNow();

protected:
    void Execute() override;

private:
    // Returns the time to sleep before the next cycle.
    std::uint32_t StartCycle(XmlElement& gameList);
    // Milliseconds until a pass the player asked for may start: 0 now.
    std::uint32_t MsUntilAskedPass() const;
    void TakeOverResults(XmlElement& gameList);

    // Set by the manager when its pass is over, by the stop request and by
    // the request to check every game now.
    AutoResetEvent wakeEvent;
    std::atomic<bool> everyGameDueAsked_{false};
    std::unique_ptr<TDownloadManager> manager;
    UpdateRunFactory makeUpdateRun_;
    ScheduleSettings settings_;
    PublisherKeyReader readKey_;
    // Only the worker's thread touches these two.
    CheckNowGate checkNowGate_;
    // When the schedule's own wait ends, on the steady clock.
    std::uint64_t scheduledWakeMs_ = 0;
};
