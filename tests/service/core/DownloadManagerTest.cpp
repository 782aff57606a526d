/*
 * Drives passes over a games list with fake runs and a fake clock, then checks which games ran,
 * the times written back and the wait until the next pass. A test builds its entries as XML and
 * gives them to a TDownloadManager, which begins its pass on construction and works apart from the
 * test's thread. Results are therefore read only after the done event is signaled or the manager
 * is destroyed. They come from the manager's own copy of the list, nextWaitMs, the recorder and
 * the log.
 */
#include "service/core/DownloadManager.h"

#include "tests/service/core/SchedulingTestSupport.h"
#include "xml/XmlException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const UnixTime kNow = 1700000000;
// Log lines are looked up by message and function, and this function tells the manager's own lines
// from those of the fake runs.
const char* const kManager = "TDownloadManager::Execute";

class DownloadManager : public ::testing::Test {
protected:
    // Parses the entries into a games element the manager copies.
    XmlElement& Games(const std::string& entries)
    {
        // The reference returned points into the document member, so it has to be used before the
        // next call parses over it.
        document.parse("<games>" + entries + "</games>");
        return *document.getChild("games");
    }

    // Runs one whole pass and keeps the finished manager for inspection.
    TDownloadManager& Pass(const std::string& entries, UpdateRunFactory factory)
    {
        manager = std::make_unique<TDownloadManager>(done, Games(entries), std::move(factory), settings);
        // The pass runs on after the constructor returns, so without this wait the caller would
        // read a list and a log still being written.
        EXPECT_EQ(WaitResult::Signaled, done.Wait(kInfiniteWait));
        return *manager;
    }

    // Reads the manager's copy, because the advanced times are written there and not into the
    // document it was built from.
    std::string Time(std::size_t index) const { return manager->Games.childAt(index)->getChild("time")->value; }

    LogCursor log;
    FakeClock clock{kNow};
    // Built from the clock, so the clock has to be declared above it.
    ScheduleSettings settings = FastSettings(clock);
    RunRecorder recorder;
    AutoResetEvent done;
    XmlElement document;
    // Declared last and so destroyed first: a manager still working is stopped while the event,
    // recorder, settings and clock it was given exist.
    std::unique_ptr<TDownloadManager> manager;
};

// The interval is text so that a test can pass one that is no number. A number counts minutes:
// "120" moves the time on by 7200 seconds.
std::string Entry(const std::string& name, UnixTime time, const std::string& interval)
{
    return "<game name=\"" + name + "\"><interval>" + interval + "</interval><time>" + std::to_string(time) +
           "</time></game>";
}

}

TEST_F(DownloadManager, RunsDueGamesInListOrderOneAtATime)
{
    TDownloadManager& pass = Pass(Entry("A", kNow, "120") + Entry("Later", kNow + 600, "15") +
                                      Entry("B", kNow - 10, "120"),
                                  FakeRuns(recorder, RunBehaviour::Finish, [this] { clock.advance(30); }));
    const std::vector<RunRecorder::Run> runs = recorder.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("A", runs[0].name);
    EXPECT_EQ(kNow + 7200, runs[0].due) << "advanced before the run starts";
    EXPECT_EQ(kNow, runs[0].now) << "the run reads the schedule's clock";
    EXPECT_EQ("B", runs[1].name);
    // The interval is added to the old due time, not to the clock. B was due at kNow - 10, so it
    // comes next at kNow + 7190 although it ran at kNow + 30.
    EXPECT_EQ(kNow - 10 + 7200, runs[1].due);
    EXPECT_EQ(kNow + 30, runs[1].now);
    EXPECT_EQ(1, recorder.maxAlive());

    EXPECT_EQ(std::to_string(kNow + 7200), Time(0));
    EXPECT_EQ(std::to_string(kNow + 600), Time(1));
    EXPECT_EQ(std::to_string(kNow - 10 + 7200), Time(2));
    // Later is due 600 s after the start; two runs of 30 s have passed.
    EXPECT_EQ(540000, pass.nextWaitMs);

    // Positions in the log prove the order: A is announced, its run object is destroyed, and only
    // then is B announced.
    const int a = log.Find("A", kManager);
    const int aEnded = log.Find("A", "FakeRun::~FakeRun");
    const int b = log.Find("B", kManager);
    ASSERT_GE(a, 0);
    EXPECT_LT(a, aEnded);
    EXPECT_LT(aEnded, b);
    EXPECT_LT(b, log.Find("Work done", kManager));
    EXPECT_EQ(-1, log.Find("Later"));
}

TEST_F(DownloadManager, IntervalsThatReadAsZeroMeanAnHour)
{
    // The first three read as 0 and get 60 minutes. In the last, leading spaces are skipped and
    // the letters after the number ignored, which gives 30 minutes, or 1800 s. As the earliest
    // next time it also sets the wait of 1800000 ms.
    Pass(Entry("Zero", kNow, "0") + Entry("Empty", kNow, "") + Entry("Letters", kNow, "abc") +
             Entry("Spaced", kNow, "  30min"),
         FakeRuns(recorder, RunBehaviour::Finish));
    EXPECT_EQ(std::to_string(kNow + 3600), Time(0));
    EXPECT_EQ(std::to_string(kNow + 3600), Time(1));
    EXPECT_EQ(std::to_string(kNow + 3600), Time(2));
    EXPECT_EQ(std::to_string(kNow + 1800), Time(3));
    EXPECT_EQ(1800000, manager->nextWaitMs);
}

TEST_F(DownloadManager, AClockIn2040SchedulesTheNextCheckOneIntervalAhead)
{
    // This lies beyond 2147483647, the largest signed 32-bit value, so a time cut to 32 bits
    // anywhere on its way would give wrong results here.
    const UnixTime k2040 = 2208988800;  // 2040-01-01 00:00:00 UTC
    FakeClock in2040{k2040};
    settings = FastSettings(in2040);
    Pass(Entry("A", k2040, "60") + Entry("B", k2040 + 7200, "60"), FakeRuns(recorder, RunBehaviour::Finish));
    const std::vector<RunRecorder::Run> runs = recorder.runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("A", runs[0].name);
    EXPECT_EQ(std::to_string(k2040 + 3600), Time(0));
    EXPECT_EQ(std::to_string(k2040 + 7200), Time(1));
    EXPECT_EQ(3600000, manager->nextWaitMs);
}

TEST_F(DownloadManager, TheWaitStaysWithinItsBounds)
{
    struct Case {
        const char* what;
        std::string entries;
        std::int32_t expectedMs;
    };
    // The wait is kept between 10 s and 12 h. A game due in 3 s gives 10000 ms, and one due in
    // 43300 s is cut to 43200 s. The time "x" reads as 0 and moves on to 300, still long past, so
    // that game stays due and gives the shortest wait. An entry without a time does not shorten
    // the wait at all.
    const std::vector<Case> cases = {
        {"empty list", "", 43200000},
        {"every game more than 12 h ahead", Entry("A", kNow + 50000, "60") + Entry("B", kNow + 43300, "60"),
         43200000},
        {"a game due in 3 s", Entry("A", kNow + 3, "60") + Entry("B", kNow + 9000, "60"), 10000},
        {"only entries without time", "<game name=\"A\"><interval>5</interval></game>", 43200000},
        {"a non-numeric time is due and is advanced from 0", "<game name=\"A\"><interval>5</interval><time>x</time></game>",
         10000},
    };
    for (const Case& c : cases) {
        Pass(c.entries, FakeRuns(recorder, RunBehaviour::Finish));
        EXPECT_EQ(c.expectedMs, manager->nextWaitMs) << c.what;
        // Assigning a new manager releases the old one only after the new one is built, so without
        // this reset two would exist at once, sharing one event.
        manager.reset();
    }
    EXPECT_EQ(5u, static_cast<std::size_t>(log.Count("Work done")));
}

TEST_F(DownloadManager, EveryFailureIsLoggedAndTheNextGameStillRuns)
{
    // Each entry but the last fails in its own way: no time, no interval, a factory throwing
    // XmlException, and a factory throwing something else. Fine comes last to show that the pass
    // gets past them all.
    const std::string entries = "<game name=\"NoTime\"><interval>5</interval></game>" +
                                std::string("<game name=\"NoInterval\"><time>") + std::to_string(kNow) +
                                "</time></game>" + Entry("Unconstructible", kNow, "60") +
                                Entry("Unexpected", kNow, "60") + Entry("Fine", kNow, "60");
    UpdateRunFactory fakes = FakeRuns(recorder, RunBehaviour::Finish);
    // Capturing fakes by reference holds because the factory is last called before Pass returns.
    TDownloadManager& pass = Pass(entries, [&fakes](AutoResetEvent& doneEvent, const XmlElement& game, UnixTime due,
                                                    const UnixClock& now) {
        // The name is an attribute in the XML, yet it is reached through getChild like an element.
        const std::string name = const_cast<XmlElement&>(game).getChild("name")->value;
        if (name == "Unconstructible")
            throw XmlException(0, "<client_ver> not in <info>");
        if (name == "Unexpected")
            throw std::runtime_error("no thread");
        return fakes(doneEvent, game, due, now);
    });

    const std::vector<LogLine> lines = log.Lines();
    std::vector<std::string> messages;
    for (const LogLine& line : lines)
        if (line.function == kManager)
            messages.push_back(line.message);
    // NoTime is never named, since its missing time is found before a game is announced.
    // NoInterval is announced first and fails afterwards.
    const std::vector<std::string> expected = {
        "",
        "XmlException=<time> not in <game>",
        "NoInterval",
        "XmlException=<interval> not in <game>",
        "Unconstructible",
        "XmlException=<client_ver> not in <info>",
        "Unexpected",
        "Recovered from an unexpected exception",
        "Fine",
        "Work done",
    };
    EXPECT_EQ(expected, messages);

    ASSERT_EQ(1u, recorder.runs().size());
    EXPECT_EQ("Fine", recorder.runs()[0].name);
    EXPECT_EQ(std::to_string(kNow), Time(1)) << "not advanced without an interval";
    // The time moves on before the factory is called, so a game whose run cannot start waits out
    // its interval instead of coming up again in the very next pass.
    EXPECT_EQ(std::to_string(kNow + 3600), Time(2)) << "advanced although the run failed";
    EXPECT_EQ(std::to_string(kNow + 3600), Time(3));
    EXPECT_EQ(10000, pass.nextWaitMs) << "the game without interval stays due";
}

TEST_F(DownloadManager, DestroyingItStopsTheRunInFlight)
{
    manager = std::make_unique<TDownloadManager>(done, Games(Entry("Hanging", kNow, "60") + Entry("Next", kNow, "60")),
                                                 FakeRuns(recorder, RunBehaviour::Hang), settings);
    // Without this wait the manager could be destroyed before the run exists, and no stop in
    // mid-run would be tested.
    ASSERT_EQ(WaitResult::Signaled, recorder.started.Wait(kInfiniteWait));
    // The destructor returns only once the pass has wound up, which is why the event can be
    // checked with a wait of 0 and the log read straight after.
    manager.reset();

    EXPECT_EQ(WaitResult::Signaled, done.Wait(0)) << "doneEvent is set on a stop too";
    ASSERT_EQ(1u, recorder.runs().size()) << "no game starts after the stop";
    const int runEnded = log.Find("Hanging", "FakeRun::~FakeRun");
    const int workDone = log.Find("Work done", kManager);
    const int destroyed = log.Find("", "~TDownloadManager::TDownloadManager");
    ASSERT_GE(runEnded, 0);
    EXPECT_LT(runEnded, workDone);
    EXPECT_LT(workDone, destroyed);
}

TEST_F(DownloadManager, AServerWaitLaterThanTheIntervalMovesTheNextCheck)
{
    std::vector<std::string> asked;
    // The answer is a point in time, with 0 for none, and the later of it and the interval's end
    // wins. Busy gets kNow + 86400 instead of kNow + 3600, while for Soon kNow + 60 loses to kNow
    // + 3600.
    settings.serverWait = [&asked](const std::string& game) {
        asked.push_back(game);
        return game == "Busy" ? kNow + 86400 : game == "Soon" ? kNow + 60 : UnixTime(0);
    };
    Pass(Entry("Busy", kNow, "60") + Entry("Soon", kNow, "60") + Entry("Quiet", kNow, "60") +
             Entry("Later", kNow + 600, "60"),
         FakeRuns(recorder, RunBehaviour::Finish));
    EXPECT_EQ(std::to_string(kNow + 86400), Time(0));
    EXPECT_EQ(std::to_string(kNow + 3600), Time(1)) << "a wait shorter than the interval changes nothing";
    EXPECT_EQ(std::to_string(kNow + 3600), Time(2));
    EXPECT_EQ((std::vector<std::string>{"Busy", "Soon", "Quiet"}), asked) << "asked once per run, after it";
    // Later did not run and keeps kNow + 600, now the earliest time in the list.
    EXPECT_EQ(600000, manager->nextWaitMs);
}

TEST_F(DownloadManager, APausedDownloadIsDueAgainOnceTheOtherGamesHadTheirTurn)
{
    settings.dueAgain = [](const std::string& game) { return game == "Paused"; };
    TDownloadManager& pass = Pass(Entry("Paused", kNow, "1440") + Entry("Other", kNow, "1440"),
                                  FakeRuns(recorder, RunBehaviour::Finish, [this] { clock.advance(1800); }));
    const std::vector<RunRecorder::Run> runs = recorder.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("Other", runs[1].name) << "the game after it still ran in this pass";
    // The pass ends with the clock at kNow + 3600, so Paused is by then 1800 s overdue.
    EXPECT_EQ(std::to_string(kNow + 1800), Time(0)) << "due as its run ended, not a day later";
    EXPECT_EQ(std::to_string(kNow + 86400), Time(1));
    // The next pass comes after the shortest wait and finds it due.
    EXPECT_EQ(settings.minWaitSeconds * 1000, pass.nextWaitMs);
}

TEST_F(DownloadManager, AServersWaitHoldsAgainstThePlayersRequestAndTheHoursPullTheNextCheckForward)
{
    settings.serverWait = [](const std::string& game) { return game == "Busy" ? kNow + 600 : UnixTime(0); };
    // Here the earlier time wins. Waiting would come next about a day later by its interval of
    // 1440 minutes, but the hours begin at kNow + 1800.
    settings.hoursBegin = [](const std::string& game) {
        return game == "Waiting" ? kNow + 1800 : game == "Late" ? kNow + 7 * 86400 : UnixTime(0);
    };
    bool passAsked = false;
    settings.passStarts = [&passAsked](bool asked) { passAsked = asked; };
    // The last argument marks the pass as asked for, which runs games ahead of their time: Waiting
    // and Late are due only at kNow + 60. A server's wait still holds, so Busy keeps its old time.
    manager = std::make_unique<TDownloadManager>(
        done,
        Games(Entry("Busy", kNow + 300, "60") + Entry("Waiting", kNow + 60, "1440") + Entry("Late", kNow + 60, "60")),
        FakeRuns(recorder, RunBehaviour::Finish), settings, true);
    ASSERT_EQ(WaitResult::Signaled, done.Wait(kInfiniteWait));
    EXPECT_TRUE(passAsked);
    std::vector<std::string> ran;
    for (const RunRecorder::Run& run : recorder.runs())
        ran.push_back(run.name);
    EXPECT_EQ((std::vector<std::string>{"Waiting", "Late"}), ran) << "the busy server is not asked before its time";
    EXPECT_EQ(std::to_string(kNow + 300), Time(0));
    EXPECT_EQ(std::to_string(kNow + 1800), Time(1)) << "checked as the hours begin, before the day's interval";
    // Late was due at kNow + 60, yet the result is not kNow + 3660: a game run ahead of its time
    // counts its interval from the clock.
    EXPECT_EQ(std::to_string(kNow + 3600), Time(2)) << "hours beyond the interval change nothing";
}
