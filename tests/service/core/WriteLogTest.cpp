#include "tests/service/core/FailingAllocation.h"
#include "base/ProgramDir.h"
#include "tests/service/core/SchedulingTestSupport.h"
#include "base/SystemInfo.h"
#include "service/core/WriteLog.h"

#include <gtest/gtest.h>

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
    WriteFile(logFile, "kept\r\n");

    EXPECT_EQ("first", WRITE_LOG("Test::First", "first"));
    WRITE_LOG("Test::Second", "");

    const std::string text = ReadFile(logFile);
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
    const std::string before = ReadFile(logFile);
    const std::string message = "Failed starting the download manager";
    const std::string* result = nullptr;
    {
        FailingAllocation outOfMemory;
        result = &WRITE_LOG("Test::OutOfMemory", message);
    }
    // The caller's own text: a copy could fail as the line did.
    EXPECT_EQ(&message, result);
    EXPECT_EQ(before, ReadFile(logFile));
}

TEST(WriteLog, LinesFromManyThreadsStayWhole)
{
    const std::string logFile = JoinPath(ProgramDir, "Velmor.log");
    RemoveFile(logFile);

    const int threads = 6, linesEach = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < linesEach; ++i)
                WRITE_LOG("Test::Writer", "writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (std::thread& writer : writers)
        writer.join();

    std::istringstream text(ReadFile(logFile));
    std::regex layout("[ 0-9]{9}[0-9]\\.-?[0-9]{9,10} [0-9]+\\([0-9]+\\) WriteLogTest\\.cpp\\([0-9]+\\):"
                      "Test::Writer writer [0-9] line [0-9]+\r");
    int lines = 0;
    for (std::string line; std::getline(text, line); ++lines)
        ASSERT_TRUE(std::regex_match(line, layout)) << line;
    EXPECT_EQ(threads * linesEach, lines);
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
