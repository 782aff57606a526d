/*
 * Turns a negative status, warnings included, into a PlatformError ending in eight hex digits,
 * such as 0xC000A000.
 */
#include "win32/CngStatus.h"

#include "base/PlatformError.h"

#include <cstdio>

void CheckCngStatus(NTSTATUS status, const char* call)
{
    if (status >= 0)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(status));
    throw PlatformError(std::string(call) + " failed with status " + text);
}
