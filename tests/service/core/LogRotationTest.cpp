#include "service/core/LogRotation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tables count in multiples of this: a switch is tried from 1000 bytes on, and a log that
// can't be switched stops taking lines at 2000.
const long long kLimit = 1000;

// A log of a set size whose operations succeed as told and leave a trace.
class ScriptedFiles : public LogRotation::Files {
public:
    long long Size(const std::string& fileName) override
    {
        EXPECT_EQ("log", fileName);
        return size;
    }
    bool Move(const std::string& from, const std::string& to) override
    {
        return Record("move " + from + " " + to, moves);
    }
    bool CopyOver(const std::string& from, const std::string& to) override
    {
        return Record("copy " + from + " " + to, copies);
    }
    bool Empty(const std::string& fileName) override { return Record("empty " + fileName, empties); }

    // Stays as the test set it, even after a move or an emptying that succeeds. Prepare's answer
    // after a switch thus follows from the results reported to it, not from a smaller size.
    long long size = 0;
    bool moves = true;
    bool copies = true;
    bool empties = true;
    // Grows over all calls until the test clears it, so a test that calls Prepare repeatedly must
    // clear it before comparing.
    std::string trace;

private:
    // Notes the call before handing back the scripted result, so failed attempts appear in the
    // trace as well and their order can be checked.
    bool Record(const std::string& call, bool result)
    {
        trace += (trace.empty() ? "" : ", ") + call;
        return result;
    }
};

}

TEST(LogRotation, OneLine)
{
    struct Case {
        const char* what;
        // -1 means that there is no log, which leaves room for a line and calls for no operation.
        long long size;
        bool moves, copies, empties;
        LogRotation::Room room;
        const char* trace;
    } cases[] = {
        {"missing log", -1, false, false, false, LogRotation::Room::Line, ""},
        {"below the limit", kLimit - 1, false, false, false, LogRotation::Room::Line, ""},
        {"full, moved", kLimit, true, false, false, LogRotation::Room::Line, "move log older"},
        // A reader holds the log open without delete sharing.
        {"full, held open: copied and emptied", kLimit, false, true, true, LogRotation::Room::Line,
         "move log older, copy log older, empty log"},
        {"full, copied but not emptied", kLimit, false, true, false, LogRotation::Room::Line,
         "move log older, copy log older, empty log"},
        {"full, no switch: grows on", 2 * kLimit - 1, false, false, true, LogRotation::Room::Line,
         "move log older, copy log older"},
        {"twice the limit, no switch", 2 * kLimit, false, false, true, LogRotation::Room::LastLine,
         "move log older, copy log older"},
        {"twice the limit, copied but not emptied", 2 * kLimit, false, true, false, LogRotation::Room::LastLine,
         "move log older, copy log older, empty log"},
        {"twice the limit, copied and emptied", 2 * kLimit, false, true, true, LogRotation::Room::Line,
         "move log older, copy log older, empty log"},
        {"far past the limit, moved", 5 * kLimit, true, false, false, LogRotation::Room::Line, "move log older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rotation for each row, since one that had already answered LastLine would answer
        // None for the next stuck log.
        LogRotation rotation("log", "older", kLimit);
        ScriptedFiles files;
        files.size = c.size;
        files.moves = c.moves;
        files.copies = c.copies;
        files.empties = c.empties;
        EXPECT_EQ(c.room, rotation.Prepare(files));
        EXPECT_EQ(c.trace, files.trace);
    }
}

TEST(LogRotation, AStuckLogSaysSoOnceAndTakesNoLinesUntilItSwitches)
{
    LogRotation rotation("log", "older", kLimit);
    ScriptedFiles files;
    files.size = 2 * kLimit;
    // With the copy failing too, the log must not be emptied: its lines would exist nowhere else.
    // The traces below therefore end at the copy.
    files.moves = files.copies = false;
    EXPECT_EQ(LogRotation::Room::LastLine, rotation.Prepare(files));
    files.size += 100;
    // Every later line still tries the switch.
    for (int line = 0; line < 3; ++line) {
        files.trace.clear();
        // LastLine was given out by the first call, so at 2100 bytes the same failure now yields
        // None.
        EXPECT_EQ(LogRotation::Room::None, rotation.Prepare(files));
        EXPECT_EQ("move log older, copy log older", files.trace);
    }

    // The reader lets go: the switch succeeds and lines go in again.
    files.moves = true;
    // The size is still 2100 here, so it is the successful move that brings the lines back.
    EXPECT_EQ(LogRotation::Room::Line, rotation.Prepare(files));
    files.moves = false;
    files.size = kLimit;
    // Full and unmovable again, but at 1000 bytes still short of twice the limit, so the log may
    // grow on.
    EXPECT_EQ(LogRotation::Room::Line, rotation.Prepare(files));

    // Stuck once more: it says so again.
    files.size = 2 * kLimit;
    // LastLine and not None: the switch that succeeded in between made the rotation forget that it
    // had spoken.
    EXPECT_EQ(LogRotation::Room::LastLine, rotation.Prepare(files));
    // A log emptied by someone else takes lines again, and says so again
    // when it is stuck once more.
    files.size = 10;
    EXPECT_EQ(LogRotation::Room::Line, rotation.Prepare(files));
    files.size = 2 * kLimit;
    EXPECT_EQ(LogRotation::Room::LastLine, rotation.Prepare(files));
}
