/*
 * Tests the service host without a service manager. RecordingHost overrides the start and stop
 * handlers to count their calls and, on demand, to fail or to hang, and the fixture runs
 * RunHandlers on a thread of its own. The tests play the manager: they wait for the running state,
 * send control codes straight to Controller, and read the reported status, the counters and the
 * log. Settings that are not atomic must be made before Run starts the thread. Further tests cover
 * the parsing of the command line and the real service's refusal of calls out of turn.
 */
#include "base/PlatformError.h"
#include "service/win/ServiceHost.h"
#include "service/win/TVelmorSvc.h"
#include "tests/service/win/WinTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The arguments after the program's name, and the switches expected from them.
struct SwitchCase {
    std::vector<const char*> args;
    bool install, uninstall, silent;
};

class ServiceSwitchesTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(ServiceSwitchesTest, AreReadWithEitherMarkInAnyCase)
{
    // The first argument is the program's own name; the switches come after it.
    std::vector<const char*> argv = {"Velmor.exe"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    const ServiceSwitches switches = ParseServiceSwitches(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(switches.install, GetParam().install);
    EXPECT_EQ(switches.uninstall, GetParam().uninstall);
    EXPECT_EQ(switches.silent, GetParam().silent);
}

// Install and uninstall given together are both reported: the parser does not choose between them.
INSTANTIATE_TEST_SUITE_P(CommandLines, ServiceSwitchesTest, testing::Values(
    SwitchCase{{}, false, false, false},
    SwitchCase{{"/INSTALL", "/SILENT"}, true, false, true},
    SwitchCase{{"/install", "/silent"}, true, false, true},
    SwitchCase{{"-INSTALL"}, true, false, false},
    SwitchCase{{"-UnInstall", "-Silent"}, false, true, true},
    SwitchCase{{"/UNINSTALL", "/INSTALL"}, true, true, false},
    SwitchCase{{"INSTALL", "SILENT"}, false, false, false},         // no mark: not a switch
    SwitchCase{{"/INSTALLED", "/SILENTLY", "/"}, false, false, false},  // whole words only
    SwitchCase{{"--install"}, false, false, false},
    SwitchCase{{"/SILENT"}, false, false, true}));

// A host that records what the service thread asked of it.
class RecordingHost : public ServiceHost {
public:
    RecordingHost() : ServiceHost("RecordingSvc", "Recording") {}

    void ServiceStart(bool& started) override
    {
        // Counted before the failure, so a start that throws still shows up in the counter.
        ++starts;
        if (failStart)
            throw PlatformError("no start");
        started = true;
    }
    void ServiceStop(bool& stopped) override
    {
        // The first failedStops calls throw and later ones succeed: with 1, the first stop fails
        // and the second goes through. The count rises before the handler hangs, so WaitForStops
        // can return while the stop is still held.
        if (++stops <= failedStops)
            throw PlatformError("not yet");
        while (holdStop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
    }

    using ServiceHost::RunHandlers;
    using ServiceHost::ServiceThread;

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // Plain fields, unlike the atomic ones around them: they are set before the service thread
    // starts and only read by it.
    bool failStart = false;
    int failedStops = 0;
    std::atomic<bool> holdStop{false};

protected:
    // No handler to register is needed, as the tests call Controller directly.
    LPHANDLER_FUNCTION GetServiceController() override { return nullptr; }
};

// Runs the service thread's work on a thread of its own.
class ServiceThreadTest : public testing::Test {
protected:
    // The flag is raised only after RunHandlers has returned, so a test can tell a service that
    // goes on from one that has ended.
    void Run()
    {
        thread = std::thread([this] {
            host.RunHandlers();
            ended = true;
        });
    }
    // Polls for up to 200 times 10 ms, about 2 seconds, and gives false if the state was never
    // seen.
    bool WaitForState(DWORD state)
    {
        for (int i = 0; i < 200; ++i) {
            if (host.CurrentState() == state)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Until the stop handler has been called at least this often.
    void WaitForStops(int count)
    {
        for (int i = 0; i < 200 && host.stops < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // A test that failed halfway may leave the thread running, and destroying a joinable
        // std::thread ends the program. Shutdown is used because it ends the service without the
        // stop handler, which may be set to fail.
        if (thread.joinable()) {
            if (!ended)
                host.Controller(SERVICE_CONTROL_SHUTDOWN);
            thread.join();
        }
    }

    RecordingHost host;
    std::thread thread;
    std::atomic<bool> ended{false};
};

// How many log lines end with this place and message.
int LogCount(const std::string& placeAndMessage)
{
    // Lines keep their carriage return, so the text is compared one character before the end: in a
    // line of 50 characters, a text of 20 is looked for at 29. The size check keeps that
    // subtraction from going below zero.
    int count = 0;
    for (const std::string& line : LogLines())
        if (line.size() > placeAndMessage.size() &&
            line.compare(line.size() - placeAndMessage.size() - 1, placeAndMessage.size(), placeAndMessage) == 0)
            ++count;
    return count;
}

TEST_F(ServiceThreadTest, StopRunsTheStopHandlerAndEndsStopped)
{
    Run();
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    host.Controller(SERVICE_CONTROL_INTERROGATE);
    host.Controller(SERVICE_CONTROL_PAUSE);  // not accepted: nothing happens
    // Time for a wrongly accepted control to show its effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_FALSE(ended);

    host.Controller(SERVICE_CONTROL_STOP);
    thread.join();
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceThreadTest, TheStopIsReportedPendingWhileTheStopHandlerRuns)
{
    host.holdStop = true;
    Run();
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    host.Controller(SERVICE_CONTROL_STOP);
    WaitForStops(1);
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOP_PENDING));
    host.holdStop = false;
    thread.join();
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceThreadTest, ALongStopReportsRisingProgress)
{
    host.holdStop = true;
    Run();
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    host.Controller(SERVICE_CONTROL_STOP);
    WaitForStops(1);
    // Two snapshots 2.5 seconds apart must differ by at least two checkpoints, 1 and then 3 for
    // instance: by a rising checkpoint the manager tells a slow stop from a hung one. Once
    // stopped, the checkpoint is back at 0.
    const SERVICE_STATUS first = host.CurrentStatus();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const SERVICE_STATUS later = host.CurrentStatus();
    host.holdStop = false;
    thread.join();
    EXPECT_EQ(later.dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
    EXPECT_GE(later.dwCheckPoint, first.dwCheckPoint + 2);
    EXPECT_GE(later.dwWaitHint, 2000u);
    EXPECT_EQ(host.CurrentStatus().dwCheckPoint, 0u);
}

TEST_F(ServiceThreadTest, ShutdownEndsWithoutTheStopHandler)
{
    Run();
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    host.Controller(SERVICE_CONTROL_SHUTDOWN);
    thread.join();
    EXPECT_EQ(host.stops, 0);
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceThreadTest, AFailedStopLeavesTheServiceRunningForTheNextRequest)
{
    host.failedStops = 1;
    Run();
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    host.Controller(SERVICE_CONTROL_STOP);
    // The state is running before the request as well, so waiting for the state alone could
    // succeed before the stop was even tried. The handler's count has to come first.
    WaitForStops(1);
    ASSERT_TRUE(WaitForState(SERVICE_RUNNING));
    EXPECT_FALSE(ended);
    host.Controller(SERVICE_CONTROL_STOP);
    thread.join();
    EXPECT_EQ(host.stops, 2);
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(1, LogCount(":ServiceHost::RunHandlers ServiceStop failed: not yet"));
}

TEST_F(ServiceThreadTest, AFailedStartEndsStoppedWithoutAStop)
{
    host.failStart = true;
    Run();
    // No control is sent: the thread must end by itself after the failed start.
    thread.join();
    EXPECT_EQ(host.stops, 0);
    EXPECT_EQ(host.CurrentState(), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(1, LogCount(":ServiceHost::RunHandlers ServiceStart failed: no start"));
}

#if GTEST_HAS_DEATH_TEST
TEST(ServiceHostDeathTest, WithoutAControlHandlerTheProcessEndsInsteadOfLeavingTheManagerWaiting)
{
    // Outside a service process the registration fails, as it would inside
    // one that the manager does not know under this name.
    RecordingHost host;
    // The statement runs in a child process, since it is expected to end the process it runs in.
    // Any exit code but 0 is accepted.
    EXPECT_EXIT(host.ServiceThread(), [](int code) { return code != 0; }, "");
    EXPECT_EQ(0, host.starts);
}
#endif

TEST(TVelmorSvc, RefusesASecondStartAndAStopWithoutWorker)
{
    TVelmorSvc service;
    bool flag = false;
    try {
        service.ServiceStop(flag);
        FAIL() << "stop without a worker thread";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "The service is not running");
    }
    // A refused call leaves the caller's flag as it was; the same is checked for the second start.
    EXPECT_FALSE(flag);

    service.ServiceStart(flag);
    EXPECT_TRUE(flag);
    bool second = false;
    try {
        service.ServiceStart(second);
        FAIL() << "second start";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "The service is already running");
    }
    EXPECT_FALSE(second);

    // The first worker goes on and stops on request, at once.
    const auto begin = std::chrono::steady_clock::now();
    bool stopped = false;
    service.ServiceStop(stopped);
    EXPECT_TRUE(stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));

    const std::vector<std::string> lines = LogLines();
    int refused = 0;
    for (const std::string& line : lines)
        if (line.find(":TVelmorSvc::ServiceStart The service is already running\r") != std::string::npos)
            ++refused;
    // The refusal is written to the log as well as thrown, and just once.
    EXPECT_EQ(refused, 1);
}

}
