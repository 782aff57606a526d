#pragma once

#include "game/RunOutcome.h"
#include "service/core/EventThrottle.h"
#include "service/core/Schedule.h"

#include <mutex>
#include <string>
#include <vector>

// What the service writes to the Application event log, for what an
// administrator acts on: the service started and stopped, a patch applied,
// patching failed, a patch held back, a launcher refused, a feed refused (its
// signature, or out of date), the state file or the log not writable. At
// most one event per game and outcome an hour (EventThrottle). The texts are the message file's
// (service/win/VelmorEvents.mc), filled with the strings given here.
class ServiceEvents {
public:
    enum class Type { Information, Warning, Error };

    // The message file's ids; its messages take the strings in this order.
    enum Id : unsigned {
        kServiceStarted = 1,    // none
        kServiceStopped = 2,    // none
        kPatchApplied = 3,      // game, detail
        kPatchingFailed = 4,    // game, outcome, detail
        kPatchHeldBack = 5,     // game, detail
        kLauncherRefused = 6,   // game, detail
        kFeedRefused = 7,       // game, detail
        kStateNotWritable = 8,  // file
        kLogNotWritable = 9,    // file
    };

    // Where events go: the event log on Windows.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void Write(Type type, unsigned id, const std::vector<std::string>& strings) = 0;
    };

    // How an update run ended, as far as an administrator acts on it.
    struct RunEnd {
        std::string game;
        RunOutcome outcome = RunOutcome::NoNewPatch;
        std::string detail;
        bool feedRefused = false;
        // The state file it could not write, empty when it wrote it.
        std::string unwritableState;
    };

    // A string of an event, cut: the log keeps what an administrator reads.
    static constexpr std::size_t kMaxStringChars = 1024;

    ServiceEvents(Sink& sink, UnixClock now);

    // Called from any of the service's threads.
    void ServiceStarted();
    void ServiceStopped();
    void RunEnded(const RunEnd& run);
    void LogNotWritable(const std::string& file);

private:
    void Write(const std::string& key, Type type, Id id, std::vector<std::string> strings);

    Sink& sink_;
    UnixClock now_;
    std::mutex mutex_;
    EventThrottle throttle_;
};
