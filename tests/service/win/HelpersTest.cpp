#include "base/FileAppend.h"
#include "base/FileReplace.h"
#include "base/ProgramDir.h"
#include "base/UserMessage.h"
#include "tests/service/win/WinTestSupport.h"
#include "tests/support/WholeFile.h"
#include "tests/win32/ProbeProcess.h"
#include "service/win/WinWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace {

// The probe's own top-level windows: the system adds an input-method window
// to each windowed process, which must not pass for the last one the probe
// makes.
int ProbeWindowsOf(DWORD processId)
{
    // A lambda passed as a C callback cannot capture, so the process id goes in and the count
    // comes out through this struct, whose address travels as the LPARAM. EnumWindows returns only
    // after its last callback, so the pointer to a local stays valid throughout.
    struct Count {
        DWORD processId;
        int windows = 0;
    } count{processId};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* c = reinterpret_cast<Count*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // A longer class name is cut to 31 characters and cannot then equal the probe's, which
            // has 17.
            char className[32] = {};
            GetClassNameA(window, className, sizeof className);
            if (owner == c->processId && std::strcmp(className, "VelmorProbeWindow") == 0)
                ++c->windows;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

}

TEST(CloseProcessWindows, PostsCloseToEveryTopLevelWindowOfTheProcessOnly)
{
    StartedProcess target = StartProbe("WindowedProbe.exe", "windows 3");
    ProbeGuard guardTarget{target};
    StartedProcess bystander = StartProbe("BystanderProbe.exe", "windows 1");
    ProbeGuard guardBystander{bystander};
    // The probes make their windows some time after the start, so both are polled for up to 200
    // times 50 ms, 10 seconds. The bystander needs its window too: without one, its survival would
    // prove nothing.
    for (int i = 0; i < 200 && (ProbeWindowsOf(target.id) < 3 || ProbeWindowsOf(bystander.id) < 1); ++i)
        Sleep(50);
    ASSERT_GE(ProbeWindowsOf(target.id), 3);

    const std::size_t before = LogLines().size();
    CloseProcessWindows(target.process.get());

    // All three windows, the hidden ones too, received the close request.
    EXPECT_EQ(ExitCodeAfter(target.process.get(), 10000), 0u);
    // Half a second is granted for a wrongly sent close request to take effect before the
    // bystander counts as untouched.
    EXPECT_EQ(ExitCodeAfter(bystander.process.get(), 500), static_cast<DWORD>(STILL_ACTIVE));

    const std::vector<std::string> lines = LogLines();
    const std::string closing = ":CloseAllWindowsCallback Closing dwWinPid=";
    int forTarget = 0;
    for (std::size_t i = before; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find(closing);
        ASSERT_NE(at, std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(" WinWrappers.cpp("), std::string::npos) << lines[i];
        // LogLines splits at the line feed only, so the carriage return is still the last
        // character of a line.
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

// The helper runs as the player in the player's session, where the service's
// own enumeration finds nothing: it logs nothing, and its exit code tells.
TEST(CloseWindowsHelper, PostsCloseToTheNamedProcessAndSaysHowManyWindows)
{
    StartedProcess target = StartProbe("HelperTargetProbe.exe", "windows 2");
    ProbeGuard guard{target};
    for (int i = 0; i < 200 && ProbeWindowsOf(target.id) < 2; ++i)
        Sleep(50);
    ASSERT_GE(ProbeWindowsOf(target.id), 2);
    const std::size_t before = LogLines().size();
    // Wine adds a hidden input-method window to each windowed process.
    EXPECT_GE(CloseWindowsHelper(std::to_string(target.id).c_str()), 2u);
    EXPECT_EQ(ExitCodeAfter(target.process.get(), 10000), 0u);
    EXPECT_EQ(LogLines().size(), before);

    for (const char* refused : {"", "0", "12a", "-4", "99999999999", "4294967296"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(CloseWindowsHelper(refused), kCloseHelperRefused);
    }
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
    const ShellRunResult start = ShellRun(RunFolder() + "\\missing.exe", "", nullptr);
    // The thread's last error is changed again after the call, so start.error passes only if
    // ShellRun stored the code itself while it was current.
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
    // Tabs separate the fields of a record and a line feed ends it, so both appear escaped inside
    // the title and the text. The last field is the wait flag, 1 only for the third message.
    const std::vector<std::string> expected = {
        "Velmorwintests - Patching\tPatching done\t266240\t0",
        "Velmorwintests - Where am I?\t\t266240\t0",
        "Velmorwintests - Two\\tfields\tline one\\nline two\t266240\t1",
    };
    EXPECT_EQ(lines, expected);
}

TEST(FileAppend, MeasuresTheFileItAppendsTo)
{
    const std::string file = RunFolder() + "\\measured.txt";
    DeleteFileA(file.c_str());
    EXPECT_EQ(-1, FileSize(file));
    ASSERT_TRUE(AppendToFile(file, "abc"));
    // The first append creates the file and the second adds to it: 3 + 70000 = 70003 bytes.
    ASSERT_TRUE(AppendToFile(file, std::string(70000, 'x')));
    EXPECT_EQ(70003, FileSize(file));
    EXPECT_EQ(-1, FileSize(RunFolder() + "\\missing\\measured.txt"));
}

// The new file takes the old one's place whole, or the old one stays as it
// was and the new one where it lay.
TEST(FileReplace, MovesIntoPlaceWholeOrNotAtAll)
{
    // Wine, run as root, replaces a read-only file, which Windows refuses:
    // that case is Windows' own.
    enum class Target { File, Folder, Nothing };
    // The four combinations that decide the outcome: the move succeeds over a file or over
    // nothing, and fails over a folder or when there is nothing to move.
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
        const std::string folder = RunFolder() + "\\replace";
        const std::string target = folder + "\\Velmor.cfg", temporary = folder + "\\Velmor.tmp";
        CreateDirectoryA(folder.c_str(), nullptr);
        if (c.temporaryExists)
            WriteWholeFile(temporary, "new");
        if (c.target == Target::Folder) {
            ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
        }
        if (c.target == Target::File)
            WriteWholeFile(target, "old");

        EXPECT_EQ(c.moved, MoveIntoPlace(temporary, target));

        if (c.moved) {
            EXPECT_EQ("new", ReadWholeFile(target));
            // A successful move leaves no temporary file behind.
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temporary.c_str()));
        } else {
            if (c.target == Target::File) {
                EXPECT_EQ("old", ReadWholeFile(target));
            }
            // After a failed move the new content must still lie under its temporary name, or it
            // would be lost.
            if (c.temporaryExists) {
                EXPECT_EQ("new", ReadWholeFile(temporary));
            }
        }
        // The target is a file in some cases and a folder in another. The call that does not fit
        // simply fails, so both are made without a check.
        DeleteFileA(target.c_str());
        RemoveDirectoryA(target.c_str());
        DeleteFileA(temporary.c_str());
    }
}

TEST(FileReplace, AReaderThatHoldsTheFileForAMomentIsWaitedFor)
{
    const std::string folder = RunFolder() + "\\replace-held";
    const std::string target = folder + "\\Velmor.state", temporary = target + ".tmp";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteWholeFile(target, "old");
    WriteWholeFile(temporary, "new");
    // As a program reads it that does not let it be replaced meanwhile.
    HANDLE reader = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Checked before the thread exists: an assertion that left the test with a joinable thread
    // would end the whole program.
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        Sleep(150);
        CloseHandle(reader);
    });
    // The reader did not open the file with FILE_SHARE_DELETE, so it cannot be replaced for about
    // 150 ms. Success therefore means that MoveIntoPlace outlasted the refusal.
    const bool moved = MoveIntoPlace(temporary, target);
    letGo.join();
    EXPECT_TRUE(moved);
    EXPECT_EQ("new", ReadWholeFile(target));
    // What the configurator reads never holds it back.
    std::string text;
    ASSERT_TRUE(ReadReplaceableFile(target, 100, text));
    EXPECT_EQ("new", text);
    // The second argument caps the size: the 3 bytes of "new" pass under 100 and are refused under
    // 2.
    EXPECT_FALSE(ReadReplaceableFile(target, 2, text));
    DeleteFileA(target.c_str());
    RemoveDirectoryA(folder.c_str());
}
