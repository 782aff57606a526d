// What reaches the administrators' event log, and that each event's id and
// strings are those of the message file the Event Viewer reads its text from.
#include "service/core/ServiceEvents.h"

#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// Turns each event into one line, such as "error 4|Demo Game|Patching failed|why", so that type,
// id and strings are compared at once. The number of strings is also kept by id, for the check
// against the message file.
class RecordedEvents : public ServiceEvents::Sink {
public:
    void Write(ServiceEvents::Type type, unsigned id, const std::vector<std::string>& strings) override
    {
        // Indexed by the value of the Type, so the names must stay in the order of its
        // enumerators.
        static const char* const types[] = {"info", "warning", "error"};
        std::string text = std::string(types[static_cast<int>(type)]) + " " + std::to_string(id);
        for (const std::string& part : strings)
            text += "|" + part;
        written.push_back(text);
        counts[id] = strings.size();
    }
    std::vector<std::string> written;
    std::map<unsigned, std::size_t> counts;
};

// The flag for a refused feed and the path of an unwritable state keep their defaults; a test that
// needs them sets them on the result.
ServiceEvents::RunEnd Ended(RunOutcome outcome, const std::string& detail = "why")
{
    ServiceEvents::RunEnd run;
    run.game = "Demo Game";
    run.outcome = outcome;
    run.detail = detail;
    return run;
}

}  // namespace

TEST(ServiceEvents, WhatAnAdministratorActsOnIsWrittenWithItsType)
{
    // FeedNotRead alone writes nothing, as a case below shows. The refusal flag is what turns the
    // same outcome into warning 7.
    ServiceEvents::RunEnd refused = Ended(RunOutcome::FeedNotRead, "the feed's signature does not verify");
    refused.feedRefused = true;
    ServiceEvents::RunEnd stale = Ended(RunOutcome::FeedOutOfDate, "the feed expired");
    stale.feedRefused = true;
    // NoNewPatch gives no event of its own, so the one expected can only come from the state file.
    ServiceEvents::RunEnd unwritable = Ended(RunOutcome::NoNewPatch);
    unwritable.unwritableState = "C:\\Velmor\\Velmor.state";
    // The list holds all that may be written, and an empty one means silence. Event 4 carries the
    // outcome as a string because three outcomes share that id.
    struct {
        const char* what;
        ServiceEvents::RunEnd run;
        std::vector<std::string> written;
    } cases[] = {
        {"applied", Ended(RunOutcome::PatchingDone, ""), {"info 3|Demo Game|"}},
        {"failed", Ended(RunOutcome::PatchingFailed), {"error 4|Demo Game|Patching failed|why"}},
        {"aborted", Ended(RunOutcome::PatchingAborted), {"error 4|Demo Game|Patching aborted|why"}},
        {"log unusable", Ended(RunOutcome::LauncherLogUnusable), {"error 4|Demo Game|Launcher log not usable|why"}},
        {"held back", Ended(RunOutcome::PatchHeldBack), {"warning 5|Demo Game|why"}},
        {"launcher refused", Ended(RunOutcome::LauncherNotTrusted), {"warning 6|Demo Game|why"}},
        {"feed refused", refused, {"warning 7|Demo Game|the feed's signature does not verify"}},
        {"feed out of date", stale, {"warning 7|Demo Game|the feed expired"}},
        {"state not written", unwritable, {"error 8|C:\\Velmor\\Velmor.state"}},
        // The player's business or the next check's.
        {"no patch", Ended(RunOutcome::NoNewPatch), {}},
        {"feed not read", Ended(RunOutcome::FeedNotRead), {}},
        {"download failed", Ended(RunOutcome::DownloadFailed), {}},
        {"paused", Ended(RunOutcome::DownloadPaused), {}},
        {"no space", Ended(RunOutcome::NotEnoughSpace), {}},
        {"waiting", Ended(RunOutcome::PatchWaiting), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink and a new ServiceEvents for each case: the limit of one event an hour
        // remembers what was written and could hold back a later case.
        RecordedEvents sink;
        ServiceEvents events(sink, [] { return UnixTime(1000); });
        events.RunEnded(c.run);
        EXPECT_EQ(sink.written, c.written);
    }
}

TEST(ServiceEvents, AGameFailingAtEveryCheckLeavesOneEventAnHour)
{
    RecordedEvents sink;
    UnixTime now = 1000;
    ServiceEvents events(sink, [&] { return now; });
    // Every 10 minutes for an hour.
    for (int check = 0; check <= 6; ++check, now += 10 * 60)
        events.RunEnded(Ended(RunOutcome::PatchingFailed));
    // The loop's last step moved the time on to 70 minutes; this goes back to 60, the moment of
    // the last check.
    now -= 10 * 60;
    // Beside it, in the same minute, another outcome and another game are
    // heard at once.
    events.RunEnded(Ended(RunOutcome::PatchHeldBack));
    ServiceEvents::RunEnd other = Ended(RunOutcome::PatchingFailed);
    other.game = "Other";
    events.RunEnded(other);
    events.ServiceStopped();
    events.ServiceStarted();
    events.ServiceStopped();
    // Of the seven failures those at 0 and 60 minutes are written and the five between are
    // dropped. The limit holds for the service's own events too: the second stop comes in the same
    // minute as the first and leaves nothing.
    EXPECT_EQ(sink.written, (std::vector<std::string>{
                                "error 4|Demo Game|Patching failed|why",  // 0 min
                                "error 4|Demo Game|Patching failed|why",  // 60 min
                                "warning 5|Demo Game|why",
                                "error 4|Other|Patching failed|why",
                                "info 2",
                                "info 1",
                            }));
}

TEST(ServiceEvents, ALongDetailIsCut)
{
    RecordedEvents sink;
    ServiceEvents events(sink, [] { return UnixTime(1000); });
    events.RunEnded(Ended(RunOutcome::PatchingFailed, std::string(5000, 'x')));
    ASSERT_EQ(sink.written.size(), 1u);
    // The cut text is 1024 characters long with its dots: 1021 + 3.
    EXPECT_EQ(sink.written[0], "error 4|Demo Game|Patching failed|" + std::string(1021, 'x') + "...");
}

// The Event Viewer shows an event by its id from the message file, filling
// in %1, %2 ... : an id missing there, or a string it never shows, would
// leave the administrator a text without the game or the reason.
TEST(ServiceEvents, EveryIdIsAMessageOfTheMessageFileThatShowsEveryString)
{
    // Read from the source tree, which must therefore be there when the test runs.
    const std::string file = ReadWholeFile(VELMOR_SOURCE_DIR "/service/win/VelmorEvents.mc");
    ASSERT_FALSE(file.empty());
    std::map<unsigned, std::size_t> placeholders;
    // Takes the id, skips the lines of the form Name=value after it, and captures the text up to a
    // line that begins with a period. An empty line within a text would end the match, and that id
    // would then be missing below.
    const std::regex message(R"(MessageId=(\d+)\r?\n(?:[A-Za-z]+=[^\r\n]*\r?\n)*((?:[^.\r\n][^\r\n]*\r?\n)*)\.)");
    for (std::sregex_iterator it(file.begin(), file.end(), message), end; it != end; ++it) {
        const std::string text = (*it)[2];
        // The highest insert tells how many strings the text shows: one with %1 and %2 needs two.
        // Only one digit is read, so this holds up to %9.
        std::size_t highest = 0;
        const std::regex insert(R"(%(\d))");
        for (std::sregex_iterator at(text.begin(), text.end(), insert); at != end; ++at)
            highest = std::max<std::size_t>(highest, std::stoul((*at)[1]));
        placeholders[static_cast<unsigned>(std::stoul((*it)[1]))] = highest;
    }
    EXPECT_EQ(file.find("Severity="), std::string::npos) << "an event's id would carry the severity's bits";
    EXPECT_EQ(file.find("Facility="), std::string::npos) << "an event's id would carry the facility's bits";

    RecordedEvents sink;
    ServiceEvents events(sink, [] { return UnixTime(1000); });
    events.ServiceStarted();
    events.ServiceStopped();
    for (RunOutcome outcome : {RunOutcome::PatchingDone, RunOutcome::PatchingFailed, RunOutcome::PatchHeldBack,
                               RunOutcome::LauncherNotTrusted})
        events.RunEnded(Ended(outcome));
    // This one run gives two events, 7 for the refused feed and 8 for the state file.
    ServiceEvents::RunEnd refused = Ended(RunOutcome::FeedNotRead);
    refused.feedRefused = true;
    refused.unwritableState = "Velmor.state";
    events.RunEnded(refused);
    events.LogNotWritable("Velmor.log");
    // Start and stop give ids 1 and 2, the four outcomes 3 to 6, the refused run 7 and 8, and the
    // log the ninth. A new kind of event has to be added above and counted here.
    ASSERT_EQ(sink.counts.size(), 9u);
    for (const auto& written : sink.counts) {
        SCOPED_TRACE("event " + std::to_string(written.first));
        // Checked before the lookup below, since operator[] would quietly add a missing id with 0
        // inserts.
        ASSERT_EQ(placeholders.count(written.first), 1u);
        EXPECT_EQ(placeholders[written.first], written.second);
    }
}
