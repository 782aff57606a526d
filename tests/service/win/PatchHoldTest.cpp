#include "service/win/FullAppendFileStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "tests/win32/ProbeProcess.h"
#include "win32/FolderContainment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using Mode = TFullAppendFileStream::OpenMode;

// A game folder with its Updates, and a second program that tries to write
// into the patch as a player's program would.
class HeldPatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        updates = game.path() + "\\Updates";
        ASSERT_TRUE(CreateDirectoryA(updates.c_str(), nullptr));
    }

    // The second program's exit code: 0 when it wrote into the file.
    DWORD WrittenByAnother(const std::string& file)
    {
        StartedProcess writer = StartProbe("WriterProbe.exe", "write " + file);
        ProbeGuard guard{writer};
        return ExitCodeAfter(writer.process.get(), 10000);
    }

    TempDir game;
    std::string updates;
    const std::string patch = "0123456789abcdefghij";
};

TEST_F(HeldPatch, TheCheckedFileKeepsOthersOutThroughItsRenameUntilItIsLetGo)
{
    const std::string temporary = updates + "\\demo.pkg.download";
    const std::string final = updates + "\\demo.pkg";
    const FolderContainment containment(game.path());
    {
        TFullAppendFileStream held(temporary, Mode::Create, containment);
        held.Write(patch.data(), patch.size());
        EXPECT_EQ(held.RenameInside("demo.pkg"), 0u);
        EXPECT_EQ(GetFileAttributesA(temporary.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(WrittenByAnother(final), 1u);
        // A name that is taken stays as it is.
        WriteWholeFile(temporary, "other");
        EXPECT_NE(held.RenameInside("demo.pkg.download"), 0u);
        EXPECT_EQ(ReadWholeFile(temporary), "other");
    }
    EXPECT_EQ(ReadWholeFile(final), patch);
    // Let go, the launcher may move it, and any program write it.
    EXPECT_EQ(WrittenByAnother(final), 0u);
    EXPECT_EQ(ReadWholeFile(final), "0123456789Xbcdefghij");
}

TEST_F(HeldPatch, AResumedFileIsReadThroughTheHandleThatAppends)
{
    const std::string temporary = updates + "\\demo.pkg.download";
    WriteWholeFile(temporary, patch.substr(0, 15));
    TFullAppendFileStream held(temporary, Mode::Resume, FolderContainment(game.path()));
    // What another program would write while the held part is read never lands.
    EXPECT_EQ(WrittenByAnother(temporary), 1u);
    char read[32] = {};
    EXPECT_EQ(held.ReadAt(0, read, sizeof read), 15u);
    EXPECT_EQ(std::string(read, 15), patch.substr(0, 15));
    EXPECT_EQ(held.ReadAt(10, read, 3), 3u);
    EXPECT_EQ(std::string(read, 3), "abc");
    EXPECT_EQ(held.ReadAt(15, read, 3), 0u);
    // The next bytes still go after the held ones.
    held.Write(patch.data() + 15, patch.size() - 15);
    EXPECT_EQ(held.Size(), static_cast<long long>(patch.size()));
    EXPECT_EQ(held.ReadAt(0, read, sizeof read), patch.size());
    EXPECT_EQ(std::string(read, patch.size()), patch);
}

}
