/*
 * Lets scheduling tests watch the log and replace real update runs with threads they control. A
 * LogCursor keeps only a byte offset and reads the log again at each query, so it sees lines that
 * other threads add later. The runs made by FakeRuns report to one shared RunRecorder, whose lists
 * and counts are guarded by a mutex. ProgramDir is pointed at a temporary directory before the
 * first test, and the log path is built from it.
 */
#include "tests/service/core/SchedulingTestSupport.h"

#include "base/ProgramDir.h"
#include "service/core/WriteLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace {

std::string LogPath()
{
    return JoinPath(ProgramDir, "Velmor.log");
}

LogLine Parse(const std::string& line)
{
    // For example, "1.0000000005 12(34) Run.cpp(56):Foo::Bar done" yields the file Run.cpp, the
    // function Foo::Bar and the message "done".
    static const std::regex layout(R"(^ *-?\d+\.-?\d{10} \d+\(\d+\) ([^ ()]+)\(\d+\):(\S+) (.*)$)");
    std::smatch parts;
    if (!std::regex_match(line, parts, layout))
        return {"", "", line, false};
    // A line of another layout is kept whole as the message by the return above, so the indexes of
    // the lines around it stay right.
    return {parts[1], parts[2], parts[3], true};
}

}

LogCursor::LogCursor() : start_(ReadWholeFile(LogPath()).size()) {}

std::vector<LogLine> LogCursor::Lines() const
{
    const std::string text = ReadWholeFile(LogPath());
    std::vector<LogLine> lines;
    std::size_t begin = start_;
    for (;;) {
        // A last line without its line end may still be in the middle of being written; it is left
        // for a later call.
        std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos)
            break;
        lines.push_back(Parse(text.substr(begin, end - begin)));
        begin = end + 2;
    }
    return lines;
}

// Indexes count from the cursor's start, so the result plus one can serve as the next from. Check
// for -1 first, or the search begins again at 0.
int LogCursor::Find(const std::string& message, const std::string& function, int from) const
{
    const std::vector<LogLine> lines = Lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].message == message && (function.empty() || lines[i].function == function))
            return i;
    return -1;
}

int LogCursor::Count(const std::string& message) const
{
    int count = 0;
    for (const LogLine& line : Lines())
        count += line.message == message;
    return count;
}

// At least count matches are enough, so extra ones go unnoticed here. The limit is 2000 sleeps of
// 10 ms, plus the time spent reading.
bool LogCursor::WaitFor(const std::string& message, int count) const
{
    for (int i = 0; i < 2000; ++i) {
        if (Count(message) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void RunRecorder::Constructed(const Run& run)
{
    std::lock_guard<std::mutex> guard(lock_);
    runs_.push_back(run);
    // Keeps the highest number alive at once: two made, one destroyed and another made still gives
    // 2.
    if (++alive_ > maxAlive_)
        maxAlive_ = alive_;
}

void RunRecorder::Destroyed()
{
    std::lock_guard<std::mutex> guard(lock_);
    --alive_;
}

std::vector<RunRecorder::Run> RunRecorder::runs() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return runs_;
}

int RunRecorder::maxAlive() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return maxAlive_;
}

namespace {

class FakeRun : public Thread {
public:
    FakeRun(AutoResetEvent& doneEvent, const XmlElement& game, UnixTime due, const UnixClock& now,
            RunRecorder& recorder, RunBehaviour behaviour, std::function<void()> onRun)
        : doneEvent_(doneEvent), game_(game), recorder_(recorder), behaviour_(behaviour),
          onRun_(std::move(onRun))
    {
        name_ = game_.getChild("name")->value;
        recorder_.Constructed({name_, due, now()});
        // Started last, since the body may run at once and uses the members. The run is recorded
        // before that, so whoever sees started set also finds it in runs().
        Start();
    }

    ~FakeRun() override
    {
        // The body must have ended before the members it uses are destroyed. stop_ is set before
        // the wait, because a hanging body would otherwise never return.
        Terminate();
        stop_.Set();
        WaitFor();
        WRITE_LOG("FakeRun::~FakeRun", name_);
        recorder_.Destroyed();
    }

private:
    void Execute() override
    {
        // Set before onRun_ is called, so a test woken by it cannot assume that onRun_ has
        // finished.
        recorder_.started.Set();
        if (onRun_)
            onRun_();
        if (behaviour_ == RunBehaviour::Hang)
            stop_.Wait(kInfiniteWait);
    }

    void DoTerminate() override { doneEvent_.Set(); }

    AutoResetEvent& doneEvent_;
    AutoResetEvent stop_;
    XmlElement game_;
    std::string name_;
    RunRecorder& recorder_;
    RunBehaviour behaviour_;
    std::function<void()> onRun_;
};

}

UpdateRunFactory FakeRuns(RunRecorder& recorder, RunBehaviour behaviour, std::function<void()> onRun)
{
    // The recorder is held by reference and must outlive the factory and its runs; the behaviour
    // and onRun are copied.
    return [&recorder, behaviour, onRun](AutoResetEvent& doneEvent, const XmlElement& game, UnixTime due,
                                         const UnixClock& now) {
        return std::unique_ptr<Thread>(new FakeRun(doneEvent, game, due, now, recorder, behaviour, onRun));
    };
}

ScheduleSettings FastSettings(FakeClock& clock)
{
    ScheduleSettings settings;
    // The function handed over points back to the fake clock, which must outlive these settings
    // and their copies.
    settings.now = clock.clock();
    settings.noGamesWaitMs = 50;
    return settings;
}

namespace {

// Every test of this program logs into one Velmor.log in a directory of its
// own; the log's path is fixed by the first line written.
class ProgramDirEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<TempDir>();
        ProgramDir = dir_->path();
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<TempDir> dir_;
};

// Initialising this variable registers the environment before the tests start. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ProgramDirEnvironment);

}
