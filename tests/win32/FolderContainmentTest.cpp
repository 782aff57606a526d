#include "win32/HandleInputBuffer.h"

#include "base/PlatformError.h"
#include "win32/FolderContainment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <istream>
#include <string>

namespace {

// Files read and renamed through handles checked to lie inside a folder, as
// the service treats the files in a game's folder.
class ContainedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = temp.path();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fileName = folder + "\\velmor-read-" + test + ".log";
        // Counting up, as in 0,1,2, makes text whose pieces differ from place to place, so a read
        // from a wrong offset shows. The size ends at 100000 or a few bytes above.
        for (std::size_t i = 0; content.size() < 100000; ++i)
            content += std::to_string(i) + ",";
        WriteWholeFile(fileName, content);
    }
    void TearDown() override { DeleteFileA(fileName.c_str()); }

    std::string Read(std::istream& stream, std::size_t size)
    {
        std::string text(size, '\0');
        stream.read(&text[0], static_cast<std::streamsize>(size));
        // A read that meets the end of the file delivers fewer bytes than asked; the rest of the
        // string is cut off.
        text.resize(static_cast<std::size_t>(stream.gcount()));
        return text;
    }

    TempDir temp;
    std::string folder;
    std::string fileName;
    std::string content;
};

}

TEST_F(ContainedFile, ReadsAndSeeksAcrossTheBuffer)
{
    // The stream only points to the buffer, so the buffer is declared first and outlives it.
    HandleInputBuffer buffer(FolderContainment(folder).OpenToRead(fileName));
    std::istream stream(&buffer);

    EXPECT_EQ(Read(stream, 10), content.substr(0, 10));
    // Told where the reader stands, not where the system read up to.
    EXPECT_EQ(stream.tellg(), std::streampos(10));
    EXPECT_EQ(stream.seekg(0, std::ios::end).tellg(), std::streampos(content.size()));
    // Past the first buffer's end, and back into it.
    stream.seekg(70000);
    EXPECT_EQ(Read(stream, 5), content.substr(70000, 5));
    // The five bytes read from 70000 leave the reader at 70005, so three back is 70002.
    stream.seekg(-3, std::ios::cur);
    EXPECT_EQ(Read(stream, 3), content.substr(70002, 3));
    stream.seekg(20);
    // This asks for 20 bytes more than are left, which sets both the end and the fail bit.
    EXPECT_EQ(Read(stream, content.size()), content.substr(20));
    EXPECT_TRUE(stream.eof());

    // With the fail bit still set, seekg would give up before asking the buffer. errno is zeroed
    // so that EINVAL can only come from this seek.
    stream.clear();
    errno = 0;
    EXPECT_FALSE(stream.seekg(-2));
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(ContainedFile, MissingFileGivesNoHandleAndForeignFileIsRefused)
{
    const FolderContainment containment(folder);
    EXPECT_FALSE(containment.OpenToRead(folder + "\\velmor-no-such-file.log"));
    EXPECT_THROW(containment.OpenToRead("C:\\windows\\win.ini"), PlatformError);
}

namespace {

// The rename through a handle of the caller's, opened as a download's file is.
DWORD RenameHeld(const FolderContainment& containment, const std::string& file, const std::string& newName)
{
    const UniqueHandle held(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!held)
        return GetLastError();
    return containment.RenameInside(held.get(), file, newName);
}

}

TEST_F(ContainedFile, RenameInsideMovesTheFileWithinItsSubfolderOnly)
{
    const std::string subfolder = folder + "\\velmor-rename";
    CreateDirectoryA(subfolder.c_str(), nullptr);
    const std::string partial = subfolder + "\\patch.pkg.download";
    const std::string done = subfolder + "\\patch.pkg";
    DeleteFileA(done.c_str());
    WriteWholeFile(partial, "patch");
    const FolderContainment containment(folder);

    EXPECT_EQ(RenameHeld(containment, partial, "patch.pkg"), 0u);
    EXPECT_EQ(ReadWholeFile(done), "patch");
    EXPECT_EQ(GetFileAttributesA(partial.c_str()), INVALID_FILE_ATTRIBUTES);

    // A name that is taken stays as it is; a missing file is an error too.
    WriteWholeFile(partial, "second");
    EXPECT_NE(RenameHeld(containment, partial, "patch.pkg"), 0u);
    EXPECT_EQ(ReadWholeFile(done), "patch");
    EXPECT_EQ(ReadWholeFile(partial), "second");
    DeleteFileA(partial.c_str());
    EXPECT_EQ(RenameHeld(containment, partial, "patch.pkg"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // A file outside the folder is not moved.
    const std::string inner = subfolder + "\\inner";
    CreateDirectoryA(inner.c_str(), nullptr);
    EXPECT_THROW(RenameHeld(FolderContainment(inner), done, "moved.pkg"), PlatformError);
    EXPECT_EQ(ReadWholeFile(done), "patch");
    RemoveDirectoryA(inner.c_str());
    DeleteFileA(done.c_str());
    RemoveDirectoryA(subfolder.c_str());
}

TEST_F(ContainedFile, FileWithAnotherNameIsRefusedWhereverThatNameLies)
{
    // Another name of a file outside the folder, made inside it.
    const std::string inner = folder + "\\velmor-links";
    CreateDirectoryA(inner.c_str(), nullptr);
    const std::string linked = inner + "\\Launcher.log";
    DeleteFileA(linked.c_str());
    ASSERT_TRUE(CreateHardLinkA(linked.c_str(), fileName.c_str(), nullptr));
    const FolderContainment containment(inner);

    try {
        containment.OpenToRead(linked);
        ADD_FAILURE() << "read through a hard link";
    } catch (const PlatformError& refusal) {
        EXPECT_EQ(std::string(refusal.what()), linked + " has 2 hard links and may lead out of " + inner);
    }
    EXPECT_EQ(containment.ExistingRefusal(linked), linked + " has 2 hard links and may lead out of " + inner);
    EXPECT_THROW(RenameHeld(containment, linked, "moved.log"), PlatformError);
    EXPECT_EQ(ReadWholeFile(linked), content);

    // With its other name gone, the same file is used.
    ASSERT_TRUE(DeleteFileA(fileName.c_str()));
    EXPECT_TRUE(containment.OpenToRead(linked));
    EXPECT_EQ(containment.ExistingRefusal(linked), "");
    DeleteFileA(linked.c_str());
    RemoveDirectoryA(inner.c_str());
}
