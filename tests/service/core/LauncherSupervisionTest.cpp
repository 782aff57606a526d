/*
 * Checks the order in which LauncherSupervision waits for a launcher, reads its log, follows a
 * restart and closes its windows. Run drives a scripted host: queues supply the results of waits,
 * reads and searches, and the host's calls are written to a trace that is compared as a whole, so
 * a missing, extra or misplaced step fails. The steps that stand for log reads set flags on the
 * host, which the supervision then asks for. A stop request is tied to the number of waits, so no
 * real time passes.
 */
#include "service/core/LauncherSupervision.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Outcome = LauncherSupervision::Outcome;

// A launcher that behaves as a scenario says; every step is traced. Waits
// give their time in the trace, so the pass, pause and close constants show.
class ScriptedLauncher : public LauncherSupervision::Host {
public:
    // Results of the waits in order; past the end the launcher has ended,
    // unless it never ends.
    std::deque<bool> waits;
    // Applies once waits has run out; it lets a test reach the closing bounds without listing each
    // wait.
    bool neverEnds = false;
    // What each read of the log finds; past the end nothing.
    std::deque<std::function<bool(ScriptedLauncher&)>> reads;
    // Results of the searches for a restarted launcher, in order; past the end none is found.
    std::deque<bool> finds;
    // Terminate flag set after this many waits (-1: never).
    int terminateAfterWaits = -1;

    // Set and cleared by the scripted reads, and cleared by the supervision through
    // ClearRestartAnnounced.
    bool restartAnnounced = false;
    bool stoppedByLauncher = false;
    // The last read stopped at its bound.
    bool cut = false;
    std::vector<std::string> trace;

    // Counts waits for closing as well as those between reads, so terminateAfterWaits can place a
    // stop in either phase.
    bool WaitForLauncher(unsigned milliseconds) override
    {
        ++waitCount_;
        const bool ended = waits.empty() ? !neverEnds : waits.front();
        if (!waits.empty())
            waits.pop_front();
        trace.push_back("wait " + std::to_string(milliseconds) + (ended ? " ended" : " timeout"));
        return ended;
    }
    // The cut flag is cleared first so that it tells about this read alone; a step such as Cut
    // sets it again. The step is taken off the queue before it runs.
    bool IsPatchingDone() override
    {
        trace.push_back("read");
        cut = false;
        if (reads.empty())
            return false;
        auto read = reads.front();
        reads.pop_front();
        return read(*this);
    }
    bool LogReadCut() const override { return cut; }
    bool RestartAnnounced() const override { return restartAnnounced; }
    void ClearRestartAnnounced() override { restartAnnounced = false; }
    bool StoppedByLauncher() const override { return stoppedByLauncher; }
    // Turns true during the wait that reaches the count and stays true, as the count only grows.
    bool Terminated() const override { return terminateAfterWaits >= 0 && waitCount_ >= terminateAfterWaits; }
    void Pause(unsigned milliseconds) override { trace.push_back("pause " + std::to_string(milliseconds)); }
    bool FindRestartedLauncher() override
    {
        const bool found = !finds.empty() && finds.front();
        if (!finds.empty())
            finds.pop_front();
        trace.push_back(found ? "found" : "not found");
        return found;
    }
    void CloseLauncherWindows() override { trace.push_back("close"); }
    void OnRestarted() override { trace.push_back("restarted"); }
    void OnStopRequested() override { trace.push_back("stopping"); }
    void OnPatchingEnded() override { trace.push_back("patching ended"); }
    void OnLauncherClosed() override { trace.push_back("has terminated"); }
    void OnLauncherLeftRunning(unsigned waitedMs) override
    {
        trace.push_back("left running after " + std::to_string(waitedMs));
    }
    void OnReconnectFailed() override { trace.push_back("reconnect failed"); }
    void OnEndedPrematurely() override { trace.push_back("terminated prematurely"); }

    // The times are small and differ from each other, so a number in the trace tells which one was
    // used. The two limits are no multiples of the closing wait, so the last wait before a bound
    // has to be shortened.
    Outcome Run()
    {
        LauncherTiming timing;
        timing.passMs = 1;
        timing.restartPauseMs = 2;
        timing.closeWaitMs = 3;
        timing.stopCloseLimitMs = 7;
        timing.closeLimitMs = 10;
        return LauncherSupervision::Run(*this, timing);
    }

private:
    int waitCount_ = 0;
};

bool Nothing(ScriptedLauncher&)
{
    return false;
}
// True means that patching is over, for whatever reason. An announced restart is dropped, as it no
// longer matters.
bool Complete(ScriptedLauncher& launcher)
{
    launcher.restartAnnounced = false;
    return true;
}
// Also ends patching, but the flag makes the outcome StoppedByLauncher instead of Done.
bool Error(ScriptedLauncher& launcher)
{
    launcher.restartAnnounced = false;
    launcher.stoppedByLauncher = true;
    return true;
}
// Leaves patching open: the announcement matters only once the launcher has ended.
bool Restart(ScriptedLauncher& launcher)
{
    launcher.restartAnnounced = true;
    return false;
}

bool Cut(ScriptedLauncher& launcher)
{
    launcher.cut = true;
    return false;
}

using Trace = std::vector<std::string>;

}

TEST(LauncherSupervision, DefaultTimesAreTheRealOnes)
{
    const LauncherTiming timing;
    EXPECT_EQ(timing.passMs, 10000u);
    EXPECT_EQ(timing.restartPauseMs, 20000u);
    EXPECT_EQ(timing.closeWaitMs, 10000u);
    EXPECT_EQ(timing.stopCloseLimitMs, 50000u);
    EXPECT_EQ(timing.closeLimitMs, 600000u);
}

TEST(LauncherSupervision, DoneWhileTheLauncherRunsIsClosedUntilItEnds)
{
    ScriptedLauncher launcher;
    // The first two waits belong to the passes before the reads, the other three to closing. The
    // windows are asked to close again before each of those three.
    launcher.waits = {false, false, false, false, true};
    launcher.reads = {Nothing, Complete};
    EXPECT_EQ(launcher.Run(), Outcome::Done);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "wait 1 timeout", "read", "patching ended", "close",
                                     "wait 3 timeout", "close", "wait 3 timeout", "close", "wait 3 ended",
                                     "has terminated"}));
}

TEST(LauncherSupervision, DoneAndEndedInTheSamePass)
{
    ScriptedLauncher launcher;
    // The log is still read after the launcher has ended, or the marker written last would be
    // missed. No close follows, as no launcher is left to close.
    launcher.waits = {true};
    launcher.reads = {Complete};
    EXPECT_EQ(launcher.Run(), Outcome::Done);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 ended", "read", "patching ended", "terminated prematurely"}));
}

TEST(LauncherSupervision, StoppedByTheLauncher)
{
    ScriptedLauncher launcher;
    launcher.waits = {false, true};
    launcher.reads = {Error};
    EXPECT_EQ(launcher.Run(), Outcome::StoppedByLauncher);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "patching ended", "close", "wait 3 ended",
                                     "has terminated"}));
}

TEST(LauncherSupervision, EndedWithoutMarker)
{
    ScriptedLauncher launcher;
    // No reads are scripted, so none finds a marker. The second read comes after the launcher's
    // end, and only then is the outcome settled.
    launcher.waits = {false, true};
    EXPECT_EQ(launcher.Run(), Outcome::EndedWithoutMarker);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "wait 1 ended", "read", "terminated prematurely"}));
}

TEST(LauncherSupervision, AReadCutAtItsBoundIsFollowedAtOnceAndAnEndedLaunchersLogReadToItsEnd)
{
    struct {
        const char* what;
        bool ends;  // the launcher has ended at the first wait
        int terminateAfterWaits;
        Outcome outcome;
        Trace trace;
    } cases[] = {
        {"ended: read on", true, -1, Outcome::Done,
         {"wait 1 ended", "read", "wait 0 ended", "read", "wait 0 ended", "read", "patching ended",
          "terminated prematurely"}},
        {"ended: stopped meanwhile", true, 2, Outcome::Aborted,
         {"wait 1 ended", "read", "wait 0 ended", "read", "stopping", "terminated prematurely"}},
        {"running: read on without waiting", false, -1, Outcome::Done,
         {"wait 1 timeout", "read", "wait 0 timeout", "read", "wait 0 timeout", "read", "patching ended", "close",
          "wait 3 ended", "has terminated"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLauncher launcher;
        // For the ended launcher the queue runs out after one wait, and later waits report the end
        // again. The running one times out three times, and its fourth wait is the one after the
        // close request.
        launcher.waits = c.ends ? std::deque<bool>{true} : std::deque<bool>{false, false, false, true};
        launcher.reads = {Cut, Cut, Complete};
        // With 2, the stop is seen after the second read although that one was cut too, so the
        // Complete step is never reached.
        launcher.terminateAfterWaits = c.terminateAfterWaits;
        EXPECT_EQ(launcher.Run(), c.outcome);
        EXPECT_EQ(launcher.trace, c.trace);
    }
}

TEST(LauncherSupervision, RestartIsFollowed)
{
    ScriptedLauncher launcher;
    // The first wait ends the old launcher. The other two belong to the one found after the pause,
    // which is watched with the same passes as the first.
    launcher.waits = {true, false, true};
    launcher.reads = {Restart, Nothing, Complete};
    launcher.finds = {true};
    EXPECT_EQ(launcher.Run(), Outcome::Done);
    EXPECT_FALSE(launcher.restartAnnounced);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 ended", "read", "restarted", "pause 2", "found", "wait 1 timeout",
                                     "read", "wait 1 ended", "read", "patching ended", "terminated prematurely"}));
}

TEST(LauncherSupervision, RestartAnnouncedWhileStillRunningIsNoReconnect)
{
    ScriptedLauncher launcher;
    // The announcement comes while the launcher still runs, and Complete clears it before the
    // launcher ends, so there is no pause and no search. The third wait belongs to closing.
    launcher.waits = {false, false, true};
    launcher.reads = {Restart, Complete};
    EXPECT_EQ(launcher.Run(), Outcome::Done);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "wait 1 timeout", "read", "patching ended", "close",
                                     "wait 3 ended", "has terminated"}));
}

TEST(LauncherSupervision, RestartedLauncherNotFound)
{
    ScriptedLauncher launcher;
    launcher.waits = {true};
    launcher.reads = {Restart};
    // With no launcher to go on with, the run ends without a marker, and the failed reconnect is
    // reported in place of the premature end.
    launcher.finds = {false};
    EXPECT_EQ(launcher.Run(), Outcome::EndedWithoutMarker);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 ended", "read", "restarted", "pause 2", "not found",
                                     "reconnect failed"}));
}

TEST(LauncherSupervision, StopRequestAsksTheLauncherToClose)
{
    ScriptedLauncher launcher;
    launcher.waits = {false, false, false, true};
    // The count is reached in the second pass, whose log is still read before the stop is acted
    // on. The last two waits belong to closing.
    launcher.terminateAfterWaits = 2;
    EXPECT_EQ(launcher.Run(), Outcome::Aborted);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "wait 1 timeout", "read", "stopping", "close",
                                     "wait 3 timeout", "close", "wait 3 ended", "has terminated"}));
}

TEST(LauncherSupervision, StopRequestInThePassThatFinishedPatching)
{
    ScriptedLauncher launcher;
    launcher.waits = {false, true};
    launcher.reads = {Complete};
    // Stop and marker meet in the first pass. The stop is reported, but the outcome stays Done
    // because the patching did finish.
    launcher.terminateAfterWaits = 1;
    EXPECT_EQ(launcher.Run(), Outcome::Done);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 timeout", "read", "stopping", "patching ended", "close",
                                     "wait 3 ended", "has terminated"}));
}

TEST(LauncherSupervision, StopRequestAfterTheLauncherEnded)
{
    ScriptedLauncher launcher;
    launcher.waits = {true};
    // The stop comes with the wait that reports the end, so the run is aborted but no window is
    // asked to close.
    launcher.terminateAfterWaits = 1;
    EXPECT_EQ(launcher.Run(), Outcome::Aborted);
    EXPECT_EQ(launcher.trace, (Trace{"wait 1 ended", "read", "stopping", "terminated prematurely"}));
}

// One launcher that never closes, with what its log says and when a stop comes. The name becomes
// part of the test's name, so it has to be unique and made of letters and digits.
struct IgnoredCloseCase {
    const char* name;
    std::deque<std::function<bool(ScriptedLauncher&)>> reads;
    int terminateAfterWaits;
    Outcome outcome;
    Trace trace;
};

class LauncherIgnoringCloseRequests : public testing::TestWithParam<IgnoredCloseCase> {};

TEST_P(LauncherIgnoringCloseRequests, IsLeftRunningAtTheBound)
{
    ScriptedLauncher launcher;
    launcher.neverEnds = true;
    launcher.reads = GetParam().reads;
    launcher.terminateAfterWaits = GetParam().terminateAfterWaits;
    EXPECT_EQ(launcher.Run(), GetParam().outcome);
    EXPECT_EQ(launcher.trace, GetParam().trace);
}

// After patching, closing waits of 3, 3, 3 and 1 add up to the limit of 10; on a stop 3, 3 and 1
// add up to 7. In the last case the fourth wait brings the stop: one wait was the pass and three
// were closing, so 9 have gone by, which is over 7, and no further wait follows.
INSTANTIATE_TEST_SUITE_P(Cases, LauncherIgnoringCloseRequests, testing::Values(
    // After patching: the long bound, the last wait cut to what is left.
    IgnoredCloseCase{"AfterPatching", {Complete}, -1, Outcome::Done,
                     {"wait 1 timeout", "read", "patching ended", "close", "wait 3 timeout", "close",
                      "wait 3 timeout", "close", "wait 3 timeout", "close", "wait 1 timeout",
                      "left running after 10"}},
    IgnoredCloseCase{"OnAStop", {}, 1, Outcome::Aborted,
                     {"wait 1 timeout", "read", "stopping", "close", "wait 3 timeout", "close", "wait 3 timeout",
                      "close", "wait 1 timeout", "left running after 7"}},
    // A stop while closing after patching: the stop's bound is already past.
    IgnoredCloseCase{"StopWhileClosingAfterPatching", {Complete}, 4, Outcome::Done,
                     {"wait 1 timeout", "read", "patching ended", "close", "wait 3 timeout", "close",
                      "wait 3 timeout", "close", "wait 3 timeout", "left running after 9"}}),
    [](const testing::TestParamInfo<IgnoredCloseCase>& param) { return std::string(param.param.name); });
