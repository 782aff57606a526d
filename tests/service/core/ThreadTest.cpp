#include "base/AutoResetEvent.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "service/core/Thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A thread object that its test starts, as the creator of a complete object
// would: what the body saw tells whether the base started it any earlier.
class Probe : public Thread {
public:
    Probe(AutoResetEvent& done, bool fail) : done_(done), fail_(fail) {}
    ~Probe() override
    {
        Terminate();
        WaitFor();
    }

    using Thread::Start;

    bool ready = false;
    bool executed = false;
    bool sawReady = false;
    bool terminateRan = false;

private:
    void Execute() override
    {
        executed = true;
        sawReady = ready;
        if (fail_)
            throw std::runtime_error("body failed");
    }
    void DoTerminate() override
    {
        terminateRan = true;
        done_.Set();
    }

    AutoResetEvent& done_;
    bool fail_;
};

}

TEST(Thread, NothingRunsUntilStart)
{
    AutoResetEvent done;
    Probe probe(done, false);
    probe.WaitFor();
    EXPECT_FALSE(probe.executed);
    EXPECT_FALSE(probe.terminateRan);
}

TEST(Thread, TheBodySeesTheObjectAsStartedAndDoTerminateAlwaysSignals)
{
    LogCursor log;
    for (bool fail : {false, true}) {
        AutoResetEvent done;
        Probe probe(done, fail);
        probe.ready = true;
        probe.Start();
        EXPECT_EQ(WaitResult::Signaled, done.Wait(kInfiniteWait));
        probe.WaitFor();
        EXPECT_TRUE(probe.sawReady);
        EXPECT_TRUE(probe.terminateRan);
    }
    // A body that throws ends with a line that says why.
    EXPECT_EQ(1, log.Count("The thread's work ended by an exception: body failed"));
}
