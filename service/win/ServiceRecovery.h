#pragma once

#include <windows.h>

#include <functional>
#include <string>

// How the service control manager starts the installed service and what it
// does when the service's process dies: a delayed automatic start, so that
// the checks wait until the player's logon has settled, and a restart one
// minute after each of the first two failures of a day, then none, so that a
// service that keeps crashing stays stopped for an administrator to look at.
class ServiceRecovery {
public:
    static constexpr DWORD kRestartDelayMs = 60 * 1000;
    static constexpr DWORD kRestarts = 2;
    // The failure count starts again after a day without failure.
    static constexpr DWORD kResetSeconds = 24 * 60 * 60;

    // Sets both on a service opened with SERVICE_CHANGE_CONFIG and
    // SERVICE_START. Empty when done, else the call that failed with its
    // error, for the log.
    static std::string Apply(SC_HANDLE service);
    // The same through change, which takes ChangeServiceConfig2W's level
    // and record and sets the last error when it fails.
    static std::string Apply(const std::function<bool(DWORD level, void* info)>& change);
};
