#include "win32/ConsolePlayerToken.h"

#include "tests/win32/ProbeProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Wine hands any caller its own token for the console's session (on Windows
// only LocalSystem gets the player's): enough to run the wrapper's calls.
class ConsolePlayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(player.Query(error), ConsolePlayerToken::Found::Player) << error; }

    ConsolePlayerToken player;
    DWORD error = 0;
};

TEST_F(ConsolePlayer, IsNamedAndWeighedByTheFoldersDescriptor)
{
    const std::string account = player.Account();
    EXPECT_NE(account.find('\\'), std::string::npos) << account;
    EXPECT_TRUE(player.MayWrite(RunFolder(), error)) << error;
    // A folder that cannot be weighed is not taken as writable.
    EXPECT_FALSE(player.MayWrite(RunFolder() + "\\no-such-folder", error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ConsolePlayer, StartsAProgramInTheFolderAskedAndHeldUntilResumed)
{
    const std::string probe = TestProgramDir() + "\\win_probe.exe";
    ConsolePlayerToken::Started started = player.Start(probe, "exit 7", RunFolder(), false);
    ASSERT_TRUE(started.process) << started.error;
    EXPECT_EQ(ExitCodeAfter(started.process.get(), 10000), 7u);

    ConsolePlayerToken::Started suspended = player.Start(probe, "exit 9", RunFolder(), true);
    ASSERT_TRUE(suspended.process) << suspended.error;
    EXPECT_EQ(ExitCodeAfter(suspended.process.get(), 500), static_cast<DWORD>(STILL_ACTIVE));
    ASSERT_NE(ResumeThread(suspended.thread.get()), static_cast<DWORD>(-1));
    EXPECT_EQ(ExitCodeAfter(suspended.process.get(), 10000), 9u);

    const ConsolePlayerToken::Started missing = player.Start(probe + ".missing", "", RunFolder(), false);
    EXPECT_FALSE(missing.process);
    EXPECT_EQ(missing.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}
