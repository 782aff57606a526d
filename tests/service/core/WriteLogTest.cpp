#include "tests/service/core/FailingAllocation.h"
#include "base/FileAppend.h"
#include "base/ProgramDir.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "tests/support/WholeFile.h"
#include "base/SystemInfo.h"
#include "service/core/WriteLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <filesystem>

#include <cstdlib>
#include <new>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

TEST(FormatLogLine, FieldsInTheirFixedLayout)
{
    struct Case {
        long long seconds;
        std::uint32_t tick;
        const char* file;
        const char* message;
        const char* expected;
    } cases[] = {
        {1700000000, 1234, "ServThread.cpp", "Sleeping 3600 seconds",
         "1700000000.0000001234 42(7) ServThread.cpp(99):TServThread::Execute Sleeping 3600 seconds\r\n"},
        // Short times are right-aligned with blanks; an empty message keeps the separator blank.
        {5, 0, "ServThread.cpp", "", "         5.0000000000 42(7) ServThread.cpp(99):TServThread::Execute \r\n"},
        // Past 2^31 the tick count is printed as the signed 32-bit value.
        {1700000000, 0x80000001u, "ServThread.cpp", "x",
         "1700000000.-2147483647 42(7) ServThread.cpp(99):TServThread::Execute x\r\n"},
        {1700000000, 0xFFFFFFFFu, "ServThread.cpp", "x",
         "1700000000.-000000001 42(7) ServThread.cpp(99):TServThread::Execute x\r\n"},
        // The directory of the source file is dropped, whichever delimiter it uses.
        {1700000000, 1, "C:\\src\\service/ServThread.cpp", "a\nb",
         "1700000000.0000000001 42(7) ServThread.cpp(99):TServThread::Execute a\nb\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatLogLine(c.seconds, c.tick, 42, 7, c.file, 99, "TServThread::Execute", c.message));
}

// Every test of this program logs into the one ProgramDir its environment
// made (SchedulingTestSupport).
TEST(WriteLog, AppendsLinesAndReturnsTheMessage)
{
    const std::string logFile = JoinPath(ProgramDir, "Velmor.log");
    WriteWholeFile(logFile, "kept\r\n");

    EXPECT_EQ("first", WRITE_LOG("Test::First", "first"));
    WRITE_LOG("Test::Second", "");

    const std::string text = ReadWholeFile(logFile);
    const std::string pid = std::to_string(SystemInfo::ProcessId());
    const std::string tid = std::to_string(SystemInfo::ThreadId());
    std::regex layout("kept\r\n"
                      "[ 0-9]{9}[0-9]\\.-?[0-9]{9,10} " + pid + "\\(" + tid + "\\) WriteLogTest\\.cpp\\([0-9]+\\):Test::First first\r\n"
                      "[ 0-9]{9}[0-9]\\.-?[0-9]{9,10} " + pid + "\\(" + tid + "\\) WriteLogTest\\.cpp\\([0-9]+\\):Test::Second \r\n");
    EXPECT_TRUE(std::regex_match(text, layout)) << text;
}

TEST(WriteLog, ALineThatCannotBeMadeIsLostAndTheMessageStillComesBack)
{
    const std::string logFile = JoinPath(ProgramDir, "Velmor.log");
    WRITE_LOG("Test::Before", "");
    const std::string before = ReadWholeFile(logFile);
    const std::string message = "Failed starting the download manager";
    const std::string* result = nullptr;
    {
        FailingAllocation outOfMemory;
        result = &WRITE_LOG("Test::OutOfMemory", message);
    }
    // The caller's own text: a copy could fail as the line did.
    EXPECT_EQ(&message, result);
    EXPECT_EQ(before, ReadWholeFile(logFile));
}

namespace {

std::vector<std::string> refusedLogs;
void RecordRefusedLog(const std::string& logPath) { refusedLogs.push_back(logPath); }

}  // namespace

// The event log hears of a log that refuses its lines, and only then.
TEST(WriteLog, ALineTheLogRefusesIsReported)
{
    const std::string logFile = JoinPath(ProgramDir, "Velmor.log");
    std::remove(logFile.c_str());
    refusedLogs.clear();
    SetLogWriteFailure(RecordRefusedLog);
    // A folder in the log's place refuses every append.
    ASSERT_TRUE(std::filesystem::create_directory(logFile));
    WRITE_LOG("Test::Refused", "lost");
    ASSERT_TRUE(std::filesystem::remove(logFile));
    WRITE_LOG("Test::Written", "kept");
    SetLogWriteFailure(nullptr);
    EXPECT_EQ(refusedLogs, std::vector<std::string>{logFile});
    EXPECT_NE(ReadWholeFile(logFile).find("Test::Written kept"), std::string::npos);
}

namespace {

const std::string LogFile() { return JoinPath(ProgramDir, "Velmor.log"); }
const std::string OlderLogFile() { return JoinPath(ProgramDir, "Velmor.log.1"); }

// A log of the given size, made of one line of filler.
std::string FullLog(long long size)
{
    return std::string(static_cast<std::size_t>(size) - 2, 'x') + "\r\n";
}

}

TEST(WriteLog, AFullLogMovesWholeToTheOlderFileAndANewOneStarts)
{
    struct Case {
        long long size;
        bool switched;
    } cases[] = {{LogSizeLimit - 1, false}, {LogSizeLimit, true}, {LogSizeLimit + 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string full = FullLog(c.size);
        WriteWholeFile(LogFile(), full);
        WriteWholeFile(OlderLogFile(), "the older log, replaced\r\n");
        WRITE_LOG("Test::Switch", "next");
        const std::string log = ReadWholeFile(LogFile());
        if (c.switched) {
            EXPECT_EQ(full, ReadWholeFile(OlderLogFile()));
            // One line, the new one.
            EXPECT_EQ(log.size() - 2, log.find("\r\n")) << log.substr(0, 100);
            EXPECT_EQ(log.size() - 7, log.find(" next\r\n")) << log.substr(0, 100);
        } else {
            EXPECT_EQ("the older log, replaced\r\n", ReadWholeFile(OlderLogFile()));
            EXPECT_EQ(full, log.substr(0, full.size()));
            EXPECT_EQ(log.size() - 7, log.find(" next\r\n"));
        }
    }
}

TEST(WriteLog, ALogThatCannotSwitchGrowsToTwiceTheLimitThenSaysSoAndTakesNoMore)
{
    // A folder in the older file's place: neither the move nor the copy can
    // put the log there.
    RemoveFile(OlderLogFile());
    ASSERT_TRUE(std::filesystem::create_directory(OlderLogFile()));
    WriteWholeFile(JoinPath(OlderLogFile(), "inside"), "kept");
    const std::string full = FullLog(LogSizeLimit);
    WriteWholeFile(LogFile(), full);

    // Up to twice the limit no line is lost.
    WRITE_LOG("Test::First", "one");
    WRITE_LOG("Test::Second", "two");
    std::string log = ReadWholeFile(LogFile());
    EXPECT_EQ(full, log.substr(0, full.size()));
    EXPECT_NE(std::string::npos, log.find(" one\r\n", full.size()));
    EXPECT_EQ(log.size() - 6, log.find(" two\r\n"));

    // Just short of twice the limit: one more line, then the notice, then
    // nothing, however many lines come.
    const std::string nearlyDouble = FullLog(2 * LogSizeLimit - 1);
    WriteWholeFile(LogFile(), nearlyDouble);
    WRITE_LOG("Test::Last", "last");
    for (int line = 0; line < 3; ++line)
        WRITE_LOG("Test::Dropped", "dropped");
    log = ReadWholeFile(LogFile());
    ASSERT_EQ(nearlyDouble, log.substr(0, nearlyDouble.size()));
    std::istringstream added(log.substr(nearlyDouble.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(added, line);)
        lines.push_back(line);
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(":Test::Last last\r"));
    EXPECT_NE(std::string::npos, lines[1].find(":WriteLog Velmor.log cannot be switched to Velmor.log.1; "
                                                "no more lines are written until it can\r"))
        << lines[1];
    EXPECT_EQ("kept", ReadWholeFile(JoinPath(OlderLogFile(), "inside")));

    // Once the way is free, the next line switches the log.
    std::filesystem::remove_all(OlderLogFile());
    WRITE_LOG("Test::Again", "again");
    EXPECT_EQ(log, ReadWholeFile(OlderLogFile()));
    log = ReadWholeFile(LogFile());
    EXPECT_EQ(log.size() - 2, log.find("\r\n"));
    EXPECT_EQ(log.size() - 8, log.find(" again\r\n"));
}

// The log starts close to full: the switch happens while the threads write.
TEST(WriteLog, LinesFromManyThreadsStayWholeAcrossTheSwitch)
{
    const std::string full = FullLog(LogSizeLimit - 4000);
    WriteWholeFile(LogFile(), full);
    RemoveFile(OlderLogFile());

    const int threads = 6, linesEach = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < linesEach; ++i)
                WRITE_LOG("Test::Writer", "writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (std::thread& writer : writers)
        writer.join();

    const std::string older = ReadWholeFile(OlderLogFile());
    ASSERT_EQ(full, older.substr(0, full.size()));
    std::istringstream text(older.substr(full.size()) + ReadWholeFile(LogFile()));
    std::regex layout("[ 0-9]{9}[0-9]\\.-?[0-9]{9,10} [0-9]+\\([0-9]+\\) WriteLogTest\\.cpp\\([0-9]+\\):"
                      "Test::Writer writer [0-9] line [0-9]+\r");
    int lines = 0;
    for (std::string line; std::getline(text, line); ++lines)
        ASSERT_TRUE(std::regex_match(line, layout)) << line;
    EXPECT_EQ(threads * linesEach, lines);
    EXPECT_LT(FileSize(LogFile()), LogSizeLimit - 4000);
}

#if GTEST_HAS_DEATH_TEST
namespace {
void LogWhileTheProcessEnds()
{
    WRITE_LOG("Test::Late", JoinPath(ProgramDir, "Velmor.cfg"));
}
}

TEST(WriteLogDeathTest, LoggingGoesOnWorkingWhileTheProcessEnds)
{
    // A system shutdown ends the process while the worker and an update run
    // may still log. A handler registered before the log's first line runs
    // after everything that line made would be destroyed. The child runs
    // this test alone, with a ProgramDir of its own: its end removes it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(LogWhileTheProcessEnds);
            WRITE_LOG("Test::First", "");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
#endif
