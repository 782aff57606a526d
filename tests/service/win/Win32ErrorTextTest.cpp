#include "win32/Win32ErrorText.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winhttp.h>

namespace {

// Frees a library loaded for one test.
struct LoadedLibrary {
    explicit LoadedLibrary(const char* name) : module(LoadLibraryA(name)) {}
    ~LoadedLibrary()
    {
        if (module)
            FreeLibrary(module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    HMODULE module;
};

TEST(Win32ErrorText, IsTheSystemsSentenceWithoutItsLineEnd)
{
    const std::string text = Win32ErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_GT(text.size(), 1u);
    // The full stop stays: callers decide what follows.
    EXPECT_EQ(text.back(), '.') << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text[text.size() - 2], ' ') << text;
}

TEST(Win32ErrorText, IsEmptyForACodeNobodyKnows)
{
    EXPECT_EQ(Win32ErrorText(0x2000FFFF), "");
}

TEST(Win32ErrorText, FindsAModulesOwnCodesInThatModule)
{
    // Wine's winhttp.dll carries no texts; wininet.dll has those of the
    // internet codes that WinHTTP shares.
    LoadedLibrary wininet("wininet.dll");
    ASSERT_NE(wininet.module, nullptr);
    EXPECT_EQ(Win32ErrorText(ERROR_WINHTTP_CANNOT_CONNECT), "");
    const std::string text = Win32ErrorText(ERROR_WINHTTP_CANNOT_CONNECT, wininet.module);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    // The system's own codes are still found with a module given.
    EXPECT_EQ(Win32ErrorText(ERROR_FILE_NOT_FOUND, wininet.module), Win32ErrorText(ERROR_FILE_NOT_FOUND));
}

}  // namespace
