/*
 * Copies one field of the system's power status; a failure leaves acLineStatus untouched.
 */
#include "win32/PowerStatus.h"

#include <windows.h>

bool ReadAcLineStatus(unsigned& acLineStatus)
{
    SYSTEM_POWER_STATUS status = {};
    if (!GetSystemPowerStatus(&status))
        return false;
    acLineStatus = status.ACLineStatus;
    return true;
}
