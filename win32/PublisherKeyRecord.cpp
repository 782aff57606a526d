#include "win32/PublisherKeyRecord.h"

#include <windows.h>

bool PublisherKeyRecorded()
{
    // The setup program writes the 64-bit view, the one a 64-bit program
    // reads.
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmor",
                     "PublisherKeyInstalled", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value != 0;
}
