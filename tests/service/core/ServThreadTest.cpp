/*
 * Drives a real TServThread on its own thread, with configuration files written into ProgramDir,
 * and judges it mostly by the lines it logs. A test writes the files, creates the worker in a
 * scope, waits for a log line or an event that marks the moment it is after, and lets the end of
 * the scope stop the worker. Only then does it compare the log and the recorder, as nothing can be
 * added to them any more. FakeRuns stands in for the update runs and notes each game with its due
 * time, and a FakeClock gives the time, which moves only when a test advances it.
 */
#include "service/core/ServThread.h"

#include "base/ProgramDir.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/WholeFile.h"
#include "xml/XmlException.h"

#ifndef _WIN32
#include "base/RecordedUserMessages.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

namespace {

// A fixed start, so that due times can be checked as exact sums: a game with an interval of 60
// minutes is next due at kNow + 3600.
const UnixTime kNow = 1700000000;
const char* const kWorker = "TServThread::Execute";

// A game of the configuration is valid only with a definition here that has its fields; the cases
// with bad definitions below break just this side.
const char* const kDefinitions = R"(<velmorcfg><games>
  <game name="A" launcher="ALauncher" exe="a.exe"/>
  <game name="B" launcher="BLauncher" exe="b.exe"/>
</games></velmorcfg>)";

// The entries go in as they are, without escaping, so a test can also pass entries that lack their
// fields.
std::string Configuration(const std::string& entries)
{
    return "<velmor><velmorurl>http://maker.example/software/Velmor/</velmorurl><games>" + entries +
           "</games></velmor>";
}

// The interval is text in minutes: "60" makes a game due again 3600 seconds later.
std::string Game(const std::string& name, const std::string& interval)
{
    return "<game name=\"" + name + "\"><path>C:\\Games\\" + name +
           "</path><patch_info_url>http://patch.example/</patch_info_url><interval>" + interval +
           "</interval></game>";
}

// The two files have fixed names in ProgramDir, so the tests of this fixture share them and must
// not run at the same time from one directory.
class ServThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown removes the files too; doing it here as well covers a run that broke off before
        // its TearDown.
        RemoveFiles();
#ifndef _WIN32
        ClearRecordedUserMessages();
#endif
    }
    void TearDown() override { RemoveFiles(); }

    static std::string ConfigPath() { return JoinPath(ProgramDir, "Velmor.cfg"); }
    static std::string DefinitionsPath() { return JoinPath(ProgramDir, "Velmorcfg.cfg"); }
    static void RemoveFiles()
    {
        RemoveFile(ConfigPath());
        RemoveFile(DefinitionsPath());
    }
    // Call it before the worker is created: the first cycle begins on the worker's thread and
    // would otherwise find the old files or none.
    static void Write(const std::string& configuration, const std::string& definitions = kDefinitions)
    {
        WriteWholeFile(ConfigPath(), configuration);
        WriteWholeFile(DefinitionsPath(), definitions);
    }

    // The worker's own lines, in order.
    std::vector<std::string> WorkerMessages() const
    {
        std::vector<std::string> messages;
        // The function's name must match exactly, which leaves out the manager's lines and those
        // of CheckEveryGameNow. What remains is in a fixed order and can be compared as a whole
        // list.
        for (const LogLine& line : log.Lines())
            if (line.function == kWorker)
                messages.push_back(line.message);
        return messages;
    }

    // The exact lists and counts below need a cursor that belongs to one test; gtest builds a new
    // fixture, and with it a new cursor, for each.
    LogCursor log;
    // The clock and the recorder must outlive the worker, whose thread uses them until its
    // destructor returns. As members they do, since the worker is a local of the test's body.
    FakeClock clock{kNow};
    RunRecorder recorder;
};

}

TEST_F(ServThread, WithoutConfigurationItReportsNoValidGamesAndSleepsAnHour)
{
    {
        // The service's own timing: the stop must end the hour at once.
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish));
        // Waiting for this line before the scope ends makes sure that the stop meets the sleep and
        // not the check before it.
        ASSERT_TRUE(log.WaitFor("Sleeping 3600 seconds"));
    }
    const std::vector<std::string> expected = {
        "No valid games - Won't start DownloadManager",
        "Sleeping 3600 seconds",
        "Shutting down gracefully",
    };
    EXPECT_EQ(expected, WorkerMessages());
    for (const LogLine& line : log.Lines()) {
        EXPECT_TRUE(line.wellFormed) << line.message;
        EXPECT_EQ("ServThread.cpp", line.file);
    }
#ifndef _WIN32
    // One cycle ran, so there is one message; a second cycle without valid games would have added
    // another.
    const std::vector<RecordedUserMessage> messages = RecordedUserMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("No valid games", messages[0].caption);
    EXPECT_EQ("No valid games", messages[0].text);
    EXPECT_FALSE(messages[0].wait);
#endif
}

TEST_F(ServThread, BadConfigurationKeepsItCyclingAndNeverTouchesTheFiles)
{
    // A hundred thousand elements opened and none closed: a parser that recursed once per level
    // without a limit would run out of stack here.
    std::string deep = "<velmor><games>";
    for (int i = 0; i < 100000; ++i)
        deep += "<game>";
    struct Case {
        const char* what;
        std::string configuration;
        std::string definitions;
    };
    // The first five cases spoil the configuration and the last three the definitions. The other
    // file is good each time, so just one of them can be the cause.
    const std::vector<Case> cases = {
        {"empty configuration", "", kDefinitions},
        {"truncated configuration", "<velmor><games><game name=\"A\"", kDefinitions},
        {"configuration not XML", "[games]\r\nA=C:\\Games\\A\r\n", kDefinitions},
        {"deeply nested configuration", deep, kDefinitions},
        {"entries without fields", Configuration("<game/><game path=\"C:\\x\"/>"), kDefinitions},
        {"empty definitions", Configuration(Game("A", "60")), ""},
        {"definitions without fields", Configuration(Game("A", "60")),
         "<velmorcfg><games><game name=\"A\"/></games></velmorcfg>"},
        {"definitions not XML", Configuration(Game("A", "60")), "<<<>>>"},
    };
    for (const Case& c : cases) {
        Write(c.configuration, c.definitions);
        // All cases share one log, so the lines of earlier cases are counted first. Two more than
        // that show that this worker went on to a second cycle after the first had failed.
        const int before = log.Count("No valid games - Won't start DownloadManager");
        {
            ScheduleSettings settings = FastSettings(clock);
            TServThread worker(FakeRuns(recorder, RunBehaviour::Finish), settings);
            EXPECT_TRUE(log.WaitFor("No valid games - Won't start DownloadManager", before + 2)) << c.what;
        }
        // Compared after the worker is gone, when it can no longer write to either file.
        EXPECT_EQ(c.configuration, ReadWholeFile(ConfigPath())) << c.what;
        EXPECT_EQ(c.definitions, ReadWholeFile(DefinitionsPath())) << c.what;
    }
    EXPECT_TRUE(recorder.runs().empty());
    EXPECT_EQ(-1, log.Find("", "TDownloadManager::TDownloadManager"));
#ifndef _WIN32
    // Each failing cycle gives a message and each case waits for two cycles: at least 16 for the
    // eight cases. There may be more, as a fast worker can begin another cycle before it is
    // stopped.
    EXPECT_GE(RecordedUserMessages().size(), 2 * cases.size());
#endif
}

TEST_F(ServThread, TwoValidGamesRunAtOnceInListOrder)
{
    Write(Configuration(Game("A", "120") + Game("B", "60")));
    {
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish), FastSettings(clock));
        ASSERT_TRUE(log.WaitFor("Sleeping 3600 seconds"));
    }
    const std::vector<RunRecorder::Run> runs = recorder.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("A", runs[0].name);
    EXPECT_EQ("B", runs[1].name);
    // Both games are due in the same pass, yet their runs never overlap: the second is created
    // after the first is gone.
    EXPECT_EQ(1, recorder.maxAlive());

    // The worker first sleeps without a real limit while the manager works, and is woken when that
    // is done. The second sleep is the time to the nearest due game: B after 60 minutes, not A
    // after 120.
    const std::vector<std::string> expected = {
        "Sleeping 4294967 seconds",
        "Sleeping 3600 seconds",
        "Shutting down gracefully",
    };
    EXPECT_EQ(expected, WorkerMessages());
    const int started = log.Find("", "TDownloadManager::TDownloadManager");
    const int unlimited = log.Find("Sleeping 4294967 seconds");
    EXPECT_LT(started, unlimited);
    EXPECT_LT(unlimited, log.Find("", "~TDownloadManager::TDownloadManager"))
        << "the manager is destroyed at the take-over";
    for (const LogLine& line : log.Lines())
        EXPECT_TRUE(line.wellFormed) << line.message;
}

TEST_F(ServThread, TheSleepFollowsTheManagersNextWait)
{
    struct Case {
        const char* interval;
        std::int32_t runSeconds;
        const char* sleepLine;
    };
    // The sleep is what remains of the interval after the run. For "120" that is 7200 - 60 = 7140
    // seconds; for "1000" it would be 60000 seconds, which is cut to 43200.
    const std::vector<Case> cases = {
        {"1", 55, "Sleeping 10 seconds"},      // due again in 5 s: the lower bound
        {"120", 60, "Sleeping 7140 seconds"},
        {"1000", 0, "Sleeping 43200 seconds"},  // the upper bound
    };
    for (const Case& c : cases) {
        Write(Configuration(Game("A", c.interval)));
        // Each case has its own clock, so the seconds an earlier run used up do not count here. It
        // is declared before the worker because the run's callback advances it.
        FakeClock caseClock(kNow);
        ScheduleSettings settings = FastSettings(caseClock);
        settings.minWaitSeconds = 10;
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish, [&caseClock, &c] { caseClock.advance(c.runSeconds); }),
                           settings);
        EXPECT_TRUE(log.WaitFor(c.sleepLine)) << c.interval;
    }
}

TEST_F(ServThread, StopWhileAnUpdateRunIsInFlightEndsTheWholeChain)
{
    Write(Configuration(Game("A", "60") + Game("B", "60")));
    {
        TServThread worker(FakeRuns(recorder, RunBehaviour::Hang), FastSettings(clock));
        // The run hangs until it is told to stop, so once it has started the end of the scope is
        // sure to find it in flight.
        ASSERT_EQ(WaitResult::Signaled, recorder.started.Wait(kInfiniteWait));
    }
    ASSERT_EQ(1u, recorder.runs().size());
    // The chain ends from the inside out: the run, the manager's work, the manager itself, then
    // the worker. Another order would mean that an owner was gone before what it owns.
    const int runEnded = log.Find("A", "FakeRun::~FakeRun");
    const int workDone = log.Find("Work done");
    const int managerDestroyed = log.Find("", "~TDownloadManager::TDownloadManager");
    const int shutdown = log.Find("Shutting down gracefully", kWorker);
    // Find gives -1 for a missing line, which would pass the comparison below. The later positions
    // need no such check, as each must be greater than the one before.
    ASSERT_GE(runEnded, 0);
    EXPECT_LT(runEnded, workDone);
    EXPECT_LT(workDone, managerDestroyed);
    EXPECT_LT(managerDestroyed, shutdown);
    EXPECT_EQ(-1, log.Find("B", "TDownloadManager::Execute"));
}

TEST_F(ServThread, UpdateRunsThatCannotBeConstructedArePassedOver)
{
    Write(Configuration(Game("A", "120") + Game("B", "90")));
    {
        TServThread worker(
            [](AutoResetEvent&, const XmlElement&, UnixTime, const UnixClock&) -> std::unique_ptr<Thread> {
                throw XmlException(0, "Could not open file");
            },
            FastSettings(clock));
        // B's 90 minutes are 5400 seconds: a game's time is advanced even when its run could not
        // be created, so a broken game is not tried again at once.
        ASSERT_TRUE(log.WaitFor("Sleeping 5400 seconds"));
    }
    std::vector<std::string> managerLines;
    for (const LogLine& line : log.Lines())
        if (line.function == "TDownloadManager::Execute")
            managerLines.push_back(line.message);
    // The game's name is logged before its run is created, so the exception on the next line can
    // be told to belong to it. A's failure does not keep B from its turn.
    const std::vector<std::string> expected = {
        "", "A", "XmlException=Could not open file", "B", "XmlException=Could not open file", "Work done",
    };
    EXPECT_EQ(expected, managerLines);
}

TEST_F(ServThread, AdvancedTimesCarryIntoTheNextCycle)
{
    Write(Configuration(Game("A", "1")));
    ScheduleSettings settings = FastSettings(clock);
    // With no lower bound the overdue game shows as a sleep of 0 seconds instead of being put off.
    settings.minWaitSeconds = 0;
    std::atomic<int> runsSoFar{0};
    {
        // The first run outlasts the interval, so the next cycle follows at
        // once and finds the game due again from its advanced time.
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish,
                                    [this, &runsSoFar] {
                                        if (runsSoFar++ == 0)
                                            clock.advance(100);
                                    }),
                           settings);
        ASSERT_TRUE(log.WaitFor("Sleeping 20 seconds"));
    }
    const std::vector<RunRecorder::Run> runs = recorder.runs();
    ASSERT_EQ(2u, runs.size());
    // The first run leaves the clock at kNow + 100, past the due time of kNow + 60. The next time
    // is counted from that due time and not from the clock, which gives kNow + 120 and a last
    // sleep of 20 seconds.
    EXPECT_EQ(kNow + 60, runs[0].due);
    EXPECT_EQ(kNow + 120, runs[1].due) << "taken from the list the manager handed back";
    const std::vector<std::string> expected = {
        "Sleeping 4294967 seconds", "Sleeping 0 seconds", "Sleeping 4294967 seconds",
        "Sleeping 20 seconds", "Shutting down gracefully",
    };
    EXPECT_EQ(expected, WorkerMessages());
}

TEST_F(ServThread, AFailureNoStepExpectsIsLoggedAndTheWorkerGoesOnCycling)
{
    Write(Configuration(Game("A", "60")));
    ScheduleSettings settings = FastSettings(clock);
    // Counts the reads of the clock, so that just the first one throws and the cycles after it get
    // the time.
    std::atomic<int> reads{0};
    settings.now = [this, &reads]() -> UnixTime {
        // Of no standard kind, in the first cycle's merge: no step's own
        // guard takes it.
        if (reads++ == 0)
            throw 42;
        return clock.now();
    };
    {
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish), settings);
        ASSERT_TRUE(log.WaitFor("Sleeping 3600 seconds"));
    }
    ASSERT_EQ(1u, recorder.runs().size());
    // The failed cycle gives its line and a sleep of 0 seconds; the next one is an ordinary cycle
    // with its run and the hour's sleep.
    const std::vector<std::string> expected = {
        "The check cycle failed: an exception of no standard kind",
        "Sleeping 0 seconds",
        "Sleeping 4294967 seconds",
        "Sleeping 3600 seconds",
        "Shutting down gracefully",
    };
    EXPECT_EQ(expected, WorkerMessages());
}

TEST_F(ServThread, AskingToCheckEveryGameNowRunsEveryGameInTheNextPass)
{
    Write(Configuration(Game("A", "1440") + Game("B", "60")));
    struct Case {
        const char* what;
        bool duringPass;
    };
    // A request must wake a sleeping worker, but one made during a pass must be kept until that
    // pass is over.
    const std::vector<Case> cases = {
        {"asked while the worker sleeps", false},
        {"asked while the first pass runs", true},
    };
    for (const Case& c : cases) {
        FakeClock caseClock(kNow);
        RunRecorder caseRecorder;
        AutoResetEvent proceed;
        std::atomic<int> runsSoFar{0};
        const int passesBefore = log.Count("Work done");
        const int sleepsBefore = log.Count("Sleeping 3600 seconds");
        {
            TServThread worker(FakeRuns(caseRecorder, RunBehaviour::Finish,
                                        [&] {
                                            // Holds the first run of the second case until the
                                            // request has been made, which puts the request inside
                                            // the pass for certain. Later runs go straight
                                            // through.
                                            if (c.duringPass && runsSoFar++ == 0)
                                                proceed.Wait(kInfiniteWait);
                                        }),
                               FastSettings(caseClock));
            if (c.duringPass)
                ASSERT_EQ(WaitResult::Signaled, caseRecorder.started.Wait(kInfiniteWait)) << c.what;
            else
                ASSERT_TRUE(log.WaitFor("Sleeping 3600 seconds", sleepsBefore + 1)) << c.what;
            // Neither game is due for a while by its own time.
            caseClock.advance(100);
            worker.CheckEveryGameNow();
            // Lets the held run go on; in the first case nothing waits for it.
            proceed.Set();
            ASSERT_TRUE(log.WaitFor("Work done", passesBefore + 2)) << c.what;
        }
        const std::vector<RunRecorder::Run> runs = caseRecorder.runs();
        ASSERT_EQ(4u, runs.size()) << c.what;
        // The second checks count from the moment they were asked for.
        const std::vector<std::string> expected = {
            "A " + std::to_string(kNow + 86400),       "B " + std::to_string(kNow + 3600),
            "A " + std::to_string(kNow + 100 + 86400), "B " + std::to_string(kNow + 100 + 3600),
        };
        std::vector<std::string> seen;
        for (const RunRecorder::Run& run : runs)
            seen.push_back(run.name + " " + std::to_string(run.due));
        EXPECT_EQ(expected, seen) << c.what;
    }
    EXPECT_EQ(2, log.Count("Asked to check every game now"));
    EXPECT_GE(log.Find("Asked to check every game now", "TServThread::CheckEveryGameNow"), 0);
}

TEST_F(ServThread, CheckNowRequestsWithinTheSpacingGiveOnePassAtOnceAndOneAtItsEnd)
{
    Write(Configuration(Game("A", "60")));
    ScheduleSettings settings = FastSettings(clock);
    // The spacing is measured in real time, unlike the due times, which is why this test really
    // sleeps.
    settings.checkNowSpacingMs = 1500;
    const int sleepsBefore = log.Count("Sleeping 3600 seconds");
    {
        TServThread worker(FakeRuns(recorder, RunBehaviour::Finish), settings);
        ASSERT_TRUE(log.WaitFor("Sleeping 3600 seconds", sleepsBefore + 1));
        // A flood: a hundred requests 5 ms apart, within the spacing.
        for (int i = 0; i < 100; ++i) {
            worker.CheckEveryGameNow();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(log.WaitFor("Work done", 3));
        // Nothing more comes of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    }
    // The service's start, the first request, and all the others as one.
    EXPECT_EQ(3u, recorder.runs().size());
    EXPECT_EQ(3, log.Count("Work done"));
    int kept = 0;
    // rfind from position 0 tests for a beginning, and a match adds 1. The rest of the line
    // depends on the moment of the request and is not compared.
    for (const LogLine& line : log.Lines())
        kept += line.message.rfind("Asked again within 1 seconds of the last check asked for: every game is checked in ",
                                   0) == 0;
    EXPECT_EQ(1, kept);
    EXPECT_LE(log.Count("Asked to check every game now"), 3);
}
