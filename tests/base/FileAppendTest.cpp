/*
 * Tests copying a file over another and emptying a file, on real files in a temporary folder. The
 * helpers write and read in binary mode, so line ends and other bytes are compared unchanged.
 */
#include "base/FileAppend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Named after the running test and removed first, so these tests do not share files and leftovers
// of an earlier run do not count.
std::string Folder()
{
    const std::string folder = ::testing::TempDir() + "file-append-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

void Write(const std::string& fileName, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next step.
    std::ofstream(fileName, std::ios::binary) << text;
}

std::string Read(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail state of text, but str() still gives the empty string.
    text << file.rdbuf();
    return text.str();
}

}

TEST(CopyFileOver, ReplacesTheTargetWithTheWholeSource)
{
    const std::string folder = Folder();
    struct Case {
        const char* what;
        std::string source;
    } cases[] = {
        {"text", "line one\r\nline two\r\n"},
        {"bytes of every value", std::string("\0\xff\x1a\r\n", 5) + std::string(100000, 'x')},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(folder + "source", c.source);
        // Longer than the first and the empty source, so a copy that does not cut the target would
        // leave a tail.
        Write(folder + "target", "an older, longer text that must not remain at the end");
        EXPECT_TRUE(CopyFileOver(folder + "source", folder + "target"));
        EXPECT_EQ(c.source, Read(folder + "target"));
        EXPECT_EQ(c.source, Read(folder + "source"));
    }
    EXPECT_FALSE(CopyFileOver(folder + "missing", folder + "target"));
    // A folder in the target's place cannot be written.
    std::filesystem::create_directory(folder + "folder");
    EXPECT_FALSE(CopyFileOver(folder + "source", folder + "folder"));
}

TEST(EmptyFile, EmptiesAnExistingFileOnly)
{
    const std::string folder = Folder();
    Write(folder + "log", "full\r\n");
    EXPECT_TRUE(EmptyFile(folder + "log"));
    EXPECT_TRUE(std::filesystem::exists(folder + "log"));
    EXPECT_EQ("", Read(folder + "log"));
    // Emptying must not create a file that was not there.
    EXPECT_FALSE(EmptyFile(folder + "missing"));
    EXPECT_FALSE(std::filesystem::exists(folder + "missing"));
}
