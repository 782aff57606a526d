#include "service/win/ServiceRecovery.h"

std::string ServiceRecovery::Apply(SC_HANDLE service)
{
    return Apply([service](DWORD level, void* info) { return ChangeServiceConfig2W(service, level, info) != FALSE; });
}

std::string ServiceRecovery::Apply(const std::function<bool(DWORD level, void* info)>& change)
{
    SC_ACTION actions[kRestarts + 1] = {};
    for (DWORD i = 0; i < kRestarts; ++i) {
        actions[i].Type = SC_ACTION_RESTART;
        actions[i].Delay = kRestartDelayMs;
    }
    // The last action holds for every further failure.
    actions[kRestarts].Type = SC_ACTION_NONE;
    SERVICE_FAILURE_ACTIONSW failure = {};
    failure.dwResetPeriod = kResetSeconds;
    failure.cActions = kRestarts + 1;
    failure.lpsaActions = actions;
    if (!change(SERVICE_CONFIG_FAILURE_ACTIONS, &failure))
        return "ChangeServiceConfig2(SERVICE_CONFIG_FAILURE_ACTIONS)=" + std::to_string(GetLastError());

    SERVICE_DELAYED_AUTO_START_INFO delayed = {};
    delayed.fDelayedAutostart = TRUE;
    if (!change(SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &delayed))
        return "ChangeServiceConfig2(SERVICE_CONFIG_DELAYED_AUTO_START_INFO)=" + std::to_string(GetLastError());
    return std::string();
}
