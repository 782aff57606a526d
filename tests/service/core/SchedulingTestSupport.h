#pragma once

#include "base/AutoResetEvent.h"
#include "service/core/DownloadManager.h"
#include "service/core/Schedule.h"
#include "service/core/Thread.h"
#include "xml/XmlElement.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One line of Velmor.log, taken apart.
struct LogLine {
    std::string file;
    std::string function;
    std::string message;
    bool wellFormed;
};

// The lines Velmor.log gains from the moment this cursor was made.
class LogCursor {
public:
    LogCursor();
    std::vector<LogLine> Lines() const;
    // Index of the first line with this message (and function, if given)
    // at or after from; -1 if there is none.
    int Find(const std::string& message, const std::string& function = "", int from = 0) const;
    int Count(const std::string& message) const;
    // Polls until the message has appeared count times; false after ~20 s.
    bool WaitFor(const std::string& message, int count = 1) const;

private:
    std::size_t start_;
};

// A clock the test moves by hand; read from several threads.
class FakeClock {
public:
    explicit FakeClock(UnixTime start) : now_(start) {}
    UnixTime now() const { return now_.load(); }
    void advance(std::int32_t seconds) { now_.fetch_add(seconds); }
    UnixClock clock() { return [this] { return now_.load(); }; }

private:
    std::atomic<UnixTime> now_;
};

// What the fake update runs saw: which game (with the due time and the
// clock's time handed to it), in which order, and how many existed at once.
class RunRecorder {
public:
    struct Run {
        std::string name;
        UnixTime due;
        UnixTime now;
    };

    void Constructed(const Run& run);
    void Destroyed();
    std::vector<Run> runs() const;
    int maxAlive() const;
    // Set whenever a run's body begins.
    AutoResetEvent started;

private:
    mutable std::mutex lock_;
    std::vector<Run> runs_;
    int alive_ = 0;
    int maxAlive_ = 0;
};

enum class RunBehaviour {
    Finish,   // the body returns at once
    Hang,     // the body waits until the run is destroyed
};

// Update runs that stand in for the real one: they copy the entry, set the
// manager's event when their body returns and stop on destruction, as the
// real one does. onRun runs in the body (to move a fake clock, say).
UpdateRunFactory FakeRuns(RunRecorder& recorder, RunBehaviour behaviour,
                          std::function<void()> onRun = std::function<void()>());

// The settings of a test: a fake clock and short sleeps.
ScheduleSettings FastSettings(FakeClock& clock);
