#include "win32/PublisherKeyRecord.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const char kEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmor";

void Record(DWORD value)
{
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, kEntry, "PublisherKeyInstalled", REG_DWORD, &value, sizeof value),
              ERROR_SUCCESS);
}

}

// The value the setup program writes beside its uninstall entry.
TEST(PublisherKeyRecord, ReadsTheSetupProgramsRecord)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kEntry);
    EXPECT_FALSE(PublisherKeyRecorded());
    Record(1);
    EXPECT_TRUE(PublisherKeyRecorded());
    Record(0);
    EXPECT_FALSE(PublisherKeyRecorded());
    // Another kind of value is no record.
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, kEntry, "PublisherKeyInstalled", REG_SZ, "1", 2), ERROR_SUCCESS);
    EXPECT_FALSE(PublisherKeyRecorded());
    EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, kEntry), ERROR_SUCCESS);
}
