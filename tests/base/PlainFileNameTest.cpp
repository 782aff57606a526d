/*
 * Checks UnsafeFileNameReason with names that must pass, giving an empty reason, and names that
 * must be refused, whatever the wording.
 */
#include "base/PlainFileName.h"

#include <gtest/gtest.h>

TEST(UnsafeFileNameReason, OnlyPlainNamesPass)
{
    const char* safe[] = {"p_0.10_0.9_client.pkg", "CONSOLE.txt", "COM10", "LPT0", "nul_0.1_client.pkg", "a..b",
                          "x.CON", "name with blanks.pkg", "Launcher.exe"};
    for (const char* name : safe)
        EXPECT_EQ(UnsafeFileNameReason(name), "") << name;

    // A device name counts up to the first dot, in either case and with a blank after it:
    // Nul.tar.gz is refused, while nul_0.1_client.pkg and x.CON pass.
    const char* unsafe[] = {"", ".", "..", "..\\x.pkg", "..\\..\\Windows\\System32\\cmd", "a\\b", "a/b", "c:x",
                            "C:x", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "a\tb", "a\x7f\x01", "x.", "x ",
                            "CON", "con.txt", "NUL", "Nul.tar.gz", "COM1", "com1.exe", "lpt9.log", "AUX .txt", "PRN",
                            "COM\xB9", "CONIN$", "conout$.x"};
    for (const char* name : unsafe)
        EXPECT_NE(UnsafeFileNameReason(name), "") << name;
}
