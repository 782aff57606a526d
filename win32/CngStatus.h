#pragma once

#include <windows.h>
#include <bcrypt.h>

// Throws PlatformError naming the CNG call and its status when the status is
// a failure; CNG reports NTSTATUS values, not Win32 error codes.
void CheckCngStatus(NTSTATUS status, const char* call);
