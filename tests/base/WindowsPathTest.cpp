/*
 * Checks SameWindowsPath, which compares two paths once prefixes, slashes, repeated separators,
 * dot components and the case of A to Z are evened out. Drive paths are compared with one fixed
 * launcher path; network shares have a test of their own.
 */
#include "base/WindowsPath.h"

#include <gtest/gtest.h>

TEST(SameWindowsPath, OneFileUnderEverySpellingOfItsPath)
{
    const char* const launcher = "C:\\Games\\Game\\Launcher.exe";
    // A double dot at the drive's root stays there, so C:\..\..\Games is C:\Games. Elsewhere it
    // removes the component before it, even one named Launcher.exe.
    const char* same[] = {
        "c:\\games\\game\\launcher.exe",
        "C:/Games/Game/Launcher.EXE",
        "C:\\Games\\\\Game\\\\\\Launcher.exe",
        "C:\\\\Launcher.exe\\..\\Games\\Game\\Launcher.exe",
        "C:\\Games\\.\\Game\\.\\Launcher.exe",
        "C:\\Games\\Other\\..\\Game\\Launcher.exe",
        "C:\\..\\..\\Games\\Game\\Launcher.exe",
        "\\\\?\\C:\\Games\\Game\\Launcher.exe",
        "\\\\.\\C:\\Games\\Game\\Launcher.exe",
        "C:\\Games\\Game\\Launcher.exe\\",
    };
    for (const char* path : same)
        EXPECT_TRUE(SameWindowsPath(launcher, path)) << path;

    // With a double dot after Launcher.exe the path resolves to the folder C:\Games\Game, so it
    // differs from the file.
    const char* other[] = {
        "D:\\Games\\Game\\Launcher.exe",
        "C:\\Games\\Decoy\\Launcher.exe",
        "C:\\Games\\Game\\Sub\\Launcher.exe",
        "C:\\Games\\Launcher.exe",
        "C:\\Games\\Game\\MyLauncher.exe",
        "C:\\Games\\Game\\Launcher.exe.exe",
        "Games\\Game\\Launcher.exe",
        "\\Games\\Game\\Launcher.exe",
        "\\\\server\\C\\Games\\Game\\Launcher.exe",
        "C:\\Games\\Game\\Launcher.exe\\..",
        "C:\\Games\\G\xC4me\\Launcher.exe",
        "",
    };
    for (const char* path : other)
        EXPECT_FALSE(SameWindowsPath(launcher, path)) << path;

    // Letters beyond A to Z keep their case: the text cannot tell them.
    EXPECT_FALSE(SameWindowsPath("C:\\\xC4\\L.exe", "C:\\\xE4\\L.exe"));
}

TEST(SameWindowsPath, SharesKeepTheirServerAndShareName)
{
    EXPECT_TRUE(SameWindowsPath("\\\\Server\\Share\\Game\\L.exe", "\\\\?\\UNC\\server\\share\\game\\l.exe"));
    // Server and share together form the root, so both double dots are absorbed there and
    // \\server\share\game\l.exe remains.
    EXPECT_TRUE(SameWindowsPath("\\\\Server\\Share\\..\\..\\Game\\L.exe", "\\\\server\\share\\game\\l.exe"));
    EXPECT_FALSE(SameWindowsPath("\\\\Server\\Share\\Game\\L.exe", "\\\\Server\\Other\\Game\\L.exe"));
    // One leading backslash means a path rooted on the current drive, not a server.
    EXPECT_FALSE(SameWindowsPath("\\\\Server\\Share\\Game\\L.exe", "\\Server\\Share\\Game\\L.exe"));
}
