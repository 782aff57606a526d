#include "win32/Processes.h"
#include "base/FileAppend.h"
#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "base/UserMessage.h"
#include "tests/service/win/WinTestSupport.h"
#include "service/win/WinWrappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr DWORD kSearchAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;

// Ends a probe that a test left running.
struct ProbeGuard {
    StartedProcess& probe;
    ~ProbeGuard()
    {
        if (WaitForSingleObject(probe.process.get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(probe.process.get(), 1);
    }
};

// The probe's own top-level windows: the system adds an input-method window
// to each windowed process, which must not pass for the last one the probe
// makes.
int ProbeWindowsOf(DWORD processId)
{
    struct Count {
        DWORD processId;
        int windows = 0;
    } count{processId};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* c = reinterpret_cast<Count*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[32] = {};
            GetClassNameA(window, className, sizeof className);
            if (owner == c->processId && std::strcmp(className, "VelmorProbeWindow") == 0)
                ++c->windows;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

DWORD ExitCodeAfter(HANDLE process, DWORD milliseconds)
{
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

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
    CreateDirectoryA((TestLogDir() + "\\Game").c_str(), nullptr);
    CreateDirectoryA((TestLogDir() + "\\Decoy").c_str(), nullptr);
    StartedProcess decoy = StartProbe("Decoy\\PathProbe.exe", "wait 30000");
    ProbeGuard guardDecoy{decoy};
    WaitForInputIdle(decoy.process.get(), 2000);
    Sleep(300);
    const std::string configured = TestLogDir() + "\\Game\\PathProbe.exe";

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

// Each kind is closed once, by its own call: a handle closed by the wrong one
// stays open. CreateFile's INVALID_HANDLE_VALUE is no handle.
TEST(UniqueResource, ClosesEachKindOnceWithItsOwnCall)
{
    const auto open = [](HANDLE handle) {
        DWORD flags = 0;
        return GetHandleInformation(handle, &flags) != 0;
    };
    HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        UniqueHandle first(raw);
        UniqueHandle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        UniqueHandle third;
        third = std::move(second);
        EXPECT_TRUE(open(raw));
    }
    EXPECT_FALSE(open(raw));

    UniqueHandle released(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    raw = released.release();
    EXPECT_FALSE(released);
    EXPECT_TRUE(open(raw));
    released.reset(raw);
    released.reset();
    EXPECT_FALSE(open(raw));

    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE));

    HKEY rawKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &rawKey), ERROR_SUCCESS);
    RegistryKey key(rawKey);
    EXPECT_EQ(RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    key.reset();
    EXPECT_NE(RegQueryInfoKeyA(rawKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

TEST(CloseProcessWindows, PostsCloseToEveryTopLevelWindowOfTheProcessOnly)
{
    StartedProcess target = StartProbe("WindowedProbe.exe", "windows 3");
    ProbeGuard guardTarget{target};
    StartedProcess bystander = StartProbe("BystanderProbe.exe", "windows 1");
    ProbeGuard guardBystander{bystander};
    for (int i = 0; i < 200 && (ProbeWindowsOf(target.id) < 3 || ProbeWindowsOf(bystander.id) < 1); ++i)
        Sleep(50);
    ASSERT_GE(ProbeWindowsOf(target.id), 3);

    const std::size_t before = LogLines().size();
    CloseProcessWindows(target.process.get());

    // All three windows, the hidden ones too, received the close request.
    EXPECT_EQ(ExitCodeAfter(target.process.get(), 10000), 0u);
    EXPECT_EQ(ExitCodeAfter(bystander.process.get(), 500), static_cast<DWORD>(STILL_ACTIVE));

    const std::vector<std::string> lines = LogLines();
    const std::string closing = ":CloseAllWindowsCallback Closing dwWinPid=";
    int forTarget = 0;
    for (std::size_t i = before; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find(closing);
        ASSERT_NE(at, std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(" WinWrappers.cpp("), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].substr(at + closing.size()), std::to_string(target.id) + "\r");
        ++forTarget;
    }
    // Wine adds a hidden input-method window to each windowed process.
    EXPECT_GE(forTarget, 3);
}

TEST(CloseProcessWindows, DoesNothingForAProcessWithoutWindows)
{
    StartedProcess quiet = StartProbe("QuietProbe.exe", "wait 30000");
    ProbeGuard guard{quiet};
    const std::size_t before = LogLines().size();
    CloseProcessWindows(quiet.process.get());
    EXPECT_EQ(LogLines().size(), before);
    EXPECT_EQ(ExitCodeAfter(quiet.process.get(), 200), static_cast<DWORD>(STILL_ACTIVE));
}

TEST(ShellRun, StartsTheProgramWithItsParametersAndHandsOverTheProcess)
{
    const ShellRunResult start = ShellRun(TestProgramDir() + "\\win_probe.exe", "exit 7", nullptr);
    EXPECT_TRUE(start.started);
    ASSERT_TRUE(start.process);
    EXPECT_EQ(ExitCodeAfter(start.process.get(), 10000), 7u);
}

TEST(ShellRun, GivesNoneAndTheSystemsOwnErrorWhenNeitherVerbCanStartTheProgram)
{
    // A stale code from before the start must not stand in for the start's.
    SetLastError(ERROR_ACCESS_DENIED);
    const ShellRunResult start = ShellRun(TestLogDir() + "\\missing.exe", "", nullptr);
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(start.started);
    EXPECT_FALSE(start.process);
    EXPECT_EQ(start.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ApplicationTitle, IsTheProgramNameBeforeItsFirstDotWithTheRestInLowerCase)
{
    EXPECT_EQ(ApplicationTitle(), "Velmorwintests");
}

TEST(SendUserMessage, SendsTitleTextStyleAndWaitFlagToTheConsoleSession)
{
    const std::string record = TestProgramDir() + "\\UserMessages.txt";
    DeleteFileA(record.c_str());
    EXPECT_EQ(SendUserMessage("Patching", "Patching done", false), 32001u);  // shown without waiting
    SendUserMessage("Where am I?", "", false);
    SendUserMessage("Two\tfields", "line one\nline two", true);

    std::ifstream file(record, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = {
        "Velmorwintests - Patching\tPatching done\t266240\t0",
        "Velmorwintests - Where am I?\t\t266240\t0",
        "Velmorwintests - Two\\tfields\tline one\\nline two\t266240\t1",
    };
    EXPECT_EQ(lines, expected);
}

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}

TEST(FileAppend, MeasuresTheFileItAppendsTo)
{
    const std::string file = TestLogDir() + "\\measured.txt";
    DeleteFileA(file.c_str());
    EXPECT_EQ(-1, FileSize(file));
    ASSERT_TRUE(AppendToFile(file, "abc"));
    ASSERT_TRUE(AppendToFile(file, std::string(70000, 'x')));
    EXPECT_EQ(70003, FileSize(file));
    EXPECT_EQ(-1, FileSize(TestLogDir() + "\\missing\\measured.txt"));
}

// The new file takes the old one's place whole, or the old one stays as it
// was and the new one where it lay.
TEST(FileReplace, MovesIntoPlaceWholeOrNotAtAll)
{
    // Wine, run as root, replaces a read-only file, which Windows refuses:
    // that case is Windows' own.
    enum class Target { File, Folder, Nothing };
    struct Case {
        const char* name;
        bool temporaryExists;
        Target target;
        bool moved;
    } cases[] = {
        {"over a file", true, Target::File, true},
        {"where no file is", true, Target::Nothing, true},
        {"over a folder", true, Target::Folder, false},
        {"without a temporary file", false, Target::File, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = TestLogDir() + "\\replace";
        const std::string target = folder + "\\Velmor.cfg", temporary = folder + "\\Velmor.tmp";
        CreateDirectoryA(folder.c_str(), nullptr);
        if (c.temporaryExists)
            WriteWhole(temporary, "new");
        if (c.target == Target::Folder) {
            ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
        }
        if (c.target == Target::File)
            WriteWhole(target, "old");

        EXPECT_EQ(c.moved, MoveIntoPlace(temporary, target));

        if (c.moved) {
            EXPECT_EQ("new", ReadWhole(target));
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temporary.c_str()));
        } else {
            if (c.target == Target::File) {
                EXPECT_EQ("old", ReadWhole(target));
            }
            if (c.temporaryExists) {
                EXPECT_EQ("new", ReadWhole(temporary));
            }
        }
        DeleteFileA(target.c_str());
        RemoveDirectoryA(target.c_str());
        DeleteFileA(temporary.c_str());
    }
}
