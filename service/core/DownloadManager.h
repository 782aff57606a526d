#pragma once

#include "base/AutoResetEvent.h"
#include "service/core/Schedule.h"
#include "service/core/Thread.h"
#include "xml/XmlElement.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// Makes the update run of one due game, already running. It copies the game
// entry, takes its advanced due time and the schedule's clock, and sets
// doneEvent when its body has returned; its destructor stops it and waits
// for it. Throws when the run cannot be constructed.
using UpdateRunFactory = std::function<std::unique_ptr<Thread>(AutoResetEvent& doneEvent, const XmlElement& game,
                                                               UnixTime due, const UnixClock& now)>;

// One pass over the merged game list: runs the update of every due game, one
// after another, then works out how long the worker may sleep. Serves one
// check cycle; destroying it stops the pass and the update run in flight.
// With everyGameDue, a game whose time has not come yet is due now all the
// same: the player asked for every game to be checked at once.
class TDownloadManager : public Thread {
public:
    TDownloadManager(AutoResetEvent& doneEvent, const XmlElement& games, UpdateRunFactory makeUpdateRun,
                     ScheduleSettings settings = ScheduleSettings(), bool everyGameDue = false);
    ~TDownloadManager() override;

    // True once the pass is over and the results are final; set before doneEvent.
    bool Finished() const { return finished_.load(); }

private:
    AutoResetEvent& doneEvent;
    // The current update run's doneEvent, and the stop request.
    AutoResetEvent wakeEvent;

public:
    // Results, final once doneEvent was set; nothing else touches them then.
    std::int32_t nextWaitMs = 0;
    XmlElement Games;

protected:
    void DoTerminate() override;
    void Execute() override;

private:
    void RunIfDue(XmlElement& game);
    void ComputeNextWait();

    UpdateRunFactory makeUpdateRun_;
    ScheduleSettings settings_;
    bool everyGameDue_;
    std::atomic<bool> finished_{false};
};
