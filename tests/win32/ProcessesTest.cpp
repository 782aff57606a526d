#include "win32/Processes.h"

#include "tests/win32/ProbeProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr DWORD kSearchAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;

}

TEST(Processes, FindsProgramsByTheEndOfTheirPathWhateverTheCase)
{
    StartedProcess launcher = StartProbe("ProbeLauncher.EXE", "wait 30000");
    ProbeGuard guardLauncher{launcher};
    StartedProcess lookalike = StartProbe("MyProbeLauncher.exe", "wait 30000");
    ProbeGuard guardLookalike{lookalike};
    // Let both processes get their image names before the snapshot.
    WaitForInputIdle(launcher.process.get(), 2000);
    Sleep(300);

    Processes processes;
    std::string text = "\\ProbeLauncher.exe";
    UniqueHandle found = processes.findProcess(text, kSearchAccess);
    EXPECT_EQ(text, "\\probelauncher.exe");  // the caller's text is lowered
    ASSERT_TRUE(found);
    EXPECT_EQ(GetProcessId(found.get()), launcher.id);

    // A second search on the same snapshot starts again at its first record.
    std::string other = "\\myprobelauncher.exe";
    UniqueHandle second = processes.findProcess(other, kSearchAccess);
    ASSERT_TRUE(second);
    EXPECT_EQ(GetProcessId(second.get()), lookalike.id);
    std::string again = "\\probelauncher.exe";
    UniqueHandle third = processes.findProcess(again, kSearchAccess);
    ASSERT_TRUE(third);
    EXPECT_EQ(GetProcessId(third.get()), launcher.id);

    // The handle is the caller's and works after the walk went on.
    EXPECT_EQ(WaitForSingleObject(found.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

    std::string missing = "\\noprobe.exe";
    EXPECT_FALSE(processes.findProcess(missing, kSearchAccess));
}

// A player may run a program of the launcher's name from a folder of their
// own: only the program at the configured path is found, under any spelling
// of that path.
TEST(Processes, FindsAProgramAtItsFullPathOnly)
{
    CreateDirectoryA((RunFolder() + "\\Game").c_str(), nullptr);
    CreateDirectoryA((RunFolder() + "\\Decoy").c_str(), nullptr);
    StartedProcess decoy = StartProbe("Decoy\\PathProbe.exe", "wait 30000");
    ProbeGuard guardDecoy{decoy};
    WaitForInputIdle(decoy.process.get(), 2000);
    Sleep(300);
    const std::string configured = RunFolder() + "\\Game\\PathProbe.exe";

    Processes withDecoy;
    EXPECT_FALSE(withDecoy.findProcessAt(configured, kSearchAccess));
    // The decoy is there for a search by name.
    std::string tail = "\\pathprobe.exe";
    UniqueHandle byName = withDecoy.findProcess(tail, kSearchAccess);
    ASSERT_TRUE(byName);
    EXPECT_EQ(GetProcessId(byName.get()), decoy.id);

    StartedProcess launcher = StartProbe("Game\\PathProbe.exe", "wait 30000");
    ProbeGuard guardLauncher{launcher};
    WaitForInputIdle(launcher.process.get(), 2000);
    Sleep(300);
    std::string otherSpelling = configured;
    std::replace(otherSpelling.begin(), otherSpelling.end(), '\\', '/');
    otherSpelling.replace(otherSpelling.find("/Game/"), 6, "//game/./");
    Processes withBoth;
    for (const std::string& path : {configured, otherSpelling, "\\\\?\\" + configured}) {
        UniqueHandle found = withBoth.findProcessAt(path, kSearchAccess);
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(GetProcessId(found.get()), launcher.id) << path;
    }
}

TEST(Processes, DoesNotSeeProcessesStartedAfterItsSnapshot)
{
    Processes processes;
    StartedProcess late = StartProbe("LateProbe.exe", "wait 30000");
    ProbeGuard guard{late};
    Sleep(300);
    std::string text = "\\lateprobe.exe";
    EXPECT_FALSE(processes.findProcess(text, kSearchAccess));
    Processes fresh;
    std::string again = "\\lateprobe.exe";
    EXPECT_TRUE(fresh.findProcess(again, kSearchAccess));
}

TEST(Processes, LowersOnlyTheLettersAToZ)
{
    std::string text = "\\Game Launcher-1.EXE\xC4";
    Processes::lowerInPlace(text);
    EXPECT_EQ(text, "\\game launcher-1.exe\xC4");
}
