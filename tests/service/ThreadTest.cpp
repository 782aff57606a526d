#include "AutoResetEvent.h"
#include "Thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Records what the base guarantees: the body sees the derived object complete,
// and DoTerminate runs after the body even when it throws.
class Probe : public Thread {
public:
    Probe(AutoResetEvent& done, bool fail) : done_(done), fail_(fail), ready_(true) { Start(); }
    ~Probe() override
    {
        Terminate();
        WaitFor();
    }

    bool sawReady = false;
    bool terminateRan = false;

private:
    void Execute() override
    {
        sawReady = ready_;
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
    bool ready_;
};

}

TEST(Thread, BodyStartsAfterConstructionAndDoTerminateAlwaysSignals)
{
    for (bool fail : {false, true}) {
        AutoResetEvent done;
        Probe probe(done, fail);
        EXPECT_EQ(WaitResult::Signaled, done.Wait(kInfiniteWait));
        probe.WaitFor();
        EXPECT_TRUE(probe.sawReady);
        EXPECT_TRUE(probe.terminateRan);
    }
}
