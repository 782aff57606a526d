/*
 * Tests the append stream on real files: what it keeps or empties on opening, what it shares with
 * other handles, which files it refuses and what a discard leaves behind. The fixture supplies a
 * temporary folder, a file name taken from the running test and a containment for that folder.
 * Where a test reads back what a stream wrote, an inner scope ends the stream first, because a
 * newly created file is not shared while it is open.
 */
#include "service/win/FullAppendFileStream.h"

#include "base/PlatformError.h"
#include "win32/FolderContainment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using Mode = TFullAppendFileStream::OpenMode;

class FullAppendFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no file is made at the
        // root of a drive.
        ASSERT_FALSE(tempDir.empty());
        fileName = tempDir + "\\velmor-append-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".download";
        DeleteFileA(fileName.c_str());
    }
    void TearDown() override { DeleteFileA(fileName.c_str()); }

    // Opens the file as another process would, with the given rights, sharing everything.
    bool OthersCanOpen(DWORD access)
    {
        // Sharing everything lets this open coexist with the write access the stream already
        // holds. With fewer flags it would fail on its own account and say nothing about the
        // stream's share mode.
        UniqueHandle other(CreateFileA(fileName.c_str(), access,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(other);
    }

    // The order of these members matters: tempDir is read from folder and containment is built
    // from tempDir. Being first, folder is also destroyed last, after TearDown has deleted the
    // file.
    TempDir folder;
    std::string tempDir = folder.path();
    std::string fileName;
    FolderContainment containment{tempDir};
};

}

TEST_F(FullAppendFile, ResumeKeepsTheBytesAndWritesAfterThem)
{
    WriteWholeFile(fileName, "0123456789");
    {
        TFullAppendFileStream stream(fileName, Mode::Resume, containment);
        EXPECT_EQ(stream.Size(), 10);
        stream.Write("abc", 3);
        EXPECT_EQ(stream.Size(), 13);
    }
    EXPECT_EQ(ReadWholeFile(fileName), "0123456789abc");
}

TEST_F(FullAppendFile, CreateReplacesAnEarlierFileWithAnEmptyOne)
{
    WriteWholeFile(fileName, "old content");
    {
        // The new text is shorter than the old, 3 bytes against 11, so a file that was overwritten
        // but not emptied would still show "content" at its end.
        TFullAppendFileStream stream(fileName, Mode::Create, containment);
        EXPECT_EQ(stream.Size(), 0);
        stream.Write("new", 3);
    }
    EXPECT_EQ(ReadWholeFile(fileName), "new");
}

TEST_F(FullAppendFile, ResumeLetsOthersReadButNotWrite)
{
    WriteWholeFile(fileName, "x");
    TFullAppendFileStream stream(fileName, Mode::Resume, containment);
    EXPECT_TRUE(OthersCanOpen(GENERIC_READ));
    EXPECT_FALSE(OthersCanOpen(GENERIC_WRITE));
}

TEST_F(FullAppendFile, NewDownloadIsNotShared)
{
    TFullAppendFileStream stream(fileName, Mode::Create, containment);
    EXPECT_FALSE(OthersCanOpen(GENERIC_READ));
    EXPECT_FALSE(OthersCanOpen(GENERIC_WRITE));
}

TEST_F(FullAppendFile, FilesThatCannotBeOpenedThrow)
{
    // SetUp deleted the file and nothing has written it since, so this resume has nothing to open.
    EXPECT_THROW(TFullAppendFileStream(fileName, Mode::Resume, containment), PlatformError);
    EXPECT_THROW(TFullAppendFileStream(fileName + "\\no-such-dir\\x", Mode::Create, containment), PlatformError);

    // Another process holding the file for writing keeps a resume out.
    WriteWholeFile(fileName, "x");
    // The writer itself shares reading and writing, so the refusal expected below does not come
    // from the writer denying either of them.
    UniqueHandle writer(CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(static_cast<bool>(writer));
    EXPECT_THROW(TFullAppendFileStream(fileName, Mode::Resume, containment), PlatformError);
}

TEST_F(FullAppendFile, AFileWithAnotherNameIsNeitherEmptiedNorWritten)
{
    // The other name lies outside the folder the stream is kept in.
    const std::string inner = tempDir + "\\velmor-append-links";
    CreateDirectoryA(inner.c_str(), nullptr);
    const FolderContainment innerOnly(inner);
    const std::string linked = inner + "\\patch.pkg.download";
    WriteWholeFile(fileName, "elsewhere");
    for (const Mode mode : {Mode::Resume, Mode::Create}) {
        SCOPED_TRACE(mode == Mode::Resume ? "resume" : "create");
        // CreateHardLinkA fails if the new name exists, so the link of the previous round has to
        // go. Deleting it leaves the contents reachable through fileName.
        DeleteFileA(linked.c_str());
        ASSERT_TRUE(CreateHardLinkA(linked.c_str(), fileName.c_str(), nullptr));
        try {
            TFullAppendFileStream stream(linked, mode, innerOnly);
            stream.Write("written", 7);
            ADD_FAILURE() << "opened through a hard link";
        } catch (const PlatformError& refusal) {
            // The count is 2 because fileName and linked name the same file. Comparing the whole
            // message tells this refusal from any other PlatformError an open could raise.
            EXPECT_EQ(std::string(refusal.what()), linked + " has 2 hard links and may lead out of " + inner);
        }
        // Checked after both modes, since Create could do harm by emptying the file even if the
        // write never happened.
        EXPECT_EQ(ReadWholeFile(fileName), "elsewhere");
    }
    // RemoveDirectoryA removes only an empty directory, so the link is deleted first.
    DeleteFileA(linked.c_str());
    RemoveDirectoryA(inner.c_str());
}

TEST_F(FullAppendFile, ADiscardedFileGoesWithItsStream)
{
    for (const Mode mode : {Mode::Resume, Mode::Create}) {
        SCOPED_TRACE(mode == Mode::Resume ? "resume" : "create");
        // Written anew for each mode, because the round before is expected to have removed it.
        WriteWholeFile(fileName, "longer than the patch");
        {
            TFullAppendFileStream stream(fileName, mode, containment);
            stream.Discard();
        }
        // The lookup by name fails once the file is gone. It comes after the inner scope, so the
        // stream has been destroyed by then.
        EXPECT_EQ(GetFileAttributesA(fileName.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}
