/*
 * Checks that a launcher file cannot be changed between being judged and being started. OpenToHold
 * returns a handle that keeps others from writing, replacing or deleting the file for as long as
 * it is open, and the file's access rights can be read through that same handle. The fixture gives
 * each test its own small file to hold.
 */
#include "base/PlatformError.h"
#include "win32/FileSecurity.h"
#include "win32/FolderContainment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// A launcher judged for who may change it, and held from that judgement
// until it is started.
class HeldLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = temp.path();
        launcher = folder + "\\velmor-held-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".exe";
        // Two bytes are enough, since the file is opened here but not run.
        WriteWholeFile(launcher, "MZ");
    }
    void TearDown() override { DeleteFileA(launcher.c_str()); }

    HANDLE OpenFor(DWORD access) const
    {
        // This open shares everything, so it does not itself object to other handles; a sharing
        // violation comes from what the held handle refuses to share.
        return CreateFileA(launcher.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }

    TempDir temp;
    std::string folder;
    std::string launcher;
};

TEST_F(HeldLauncher, NobodyWritesReplacesOrDeletesItWhileItIsHeld)
{
    {
        // The block limits the hold: its end closes the handle, and the write access tried after
        // it must then succeed.
        const UniqueHandle held = FolderContainment(folder).OpenToHold(launcher);
        ASSERT_TRUE(held);
        // Readers, the program loader among them, still open it.
        const UniqueHandle reader(OpenFor(GENERIC_READ));
        EXPECT_TRUE(reader);
        for (const DWORD access : {DWORD(GENERIC_WRITE), DWORD(FILE_APPEND_DATA), DWORD(DELETE)}) {
            SCOPED_TRACE(access);
            const UniqueHandle writer(OpenFor(access));
            EXPECT_FALSE(writer);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        // Deleting and renaming both need DELETE access to the file, so the hold stops them as
        // well.
        EXPECT_FALSE(DeleteFileA(launcher.c_str()));
        EXPECT_FALSE(MoveFileA(launcher.c_str(), (launcher + ".old").c_str()));
    }
    const UniqueHandle writer(OpenFor(GENERIC_WRITE));
    EXPECT_TRUE(writer);
}

TEST_F(HeldLauncher, ItsRightsAreReadThroughTheHandleAsByItsName)
{
    const UniqueHandle held = FolderContainment(folder).OpenToHold(launcher);
    ASSERT_TRUE(held);
    SecurityFacts byHandle;
    SecurityFacts byName;
    unsigned long error = 0;
    // Rights read by name could belong to a file put there later, while the handle stays with the
    // file that was opened. Here both must agree.
    ASSERT_TRUE(ReadHandleSecurity(held.get(), byHandle, error)) << error;
    ASSERT_TRUE(ReadFileSecurity(launcher, byName, error)) << error;
    // Wine makes the user's own account the owner of every file.
    EXPECT_EQ(NonAdminWriters(byHandle), std::vector<std::string>{"S-1-5-21-0-0-0-1000"});
    EXPECT_EQ(NonAdminWriters(byName), NonAdminWriters(byHandle));
    EXPECT_FALSE(byHandle.entries.empty());
}

TEST_F(HeldLauncher, AMissingOrLinkedLauncherIsNotHeld)
{
    // A missing file gives an empty handle, while a launcher outside the given folder throws.
    EXPECT_FALSE(FolderContainment(folder).OpenToHold(launcher + ".missing"));
    EXPECT_THROW(FolderContainment(folder + "\\elsewhere").OpenToHold(launcher), PlatformError);
}

}
