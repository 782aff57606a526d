// What the service control manager is told about the installed service's
// start and its failures, as Windows documents the records (Wine stores
// neither: its service manager refuses the delayed start with
// ERROR_INVALID_LEVEL and answers no query of the failure actions).
#include "service/win/ServiceRecovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one ChangeServiceConfig2W call was given.
struct Change {
    DWORD level;
    std::string what;
};

std::string Described(DWORD level, const void* info)
{
    if (level == SERVICE_CONFIG_DELAYED_AUTO_START_INFO)
        return "delayed=" + std::to_string(static_cast<const SERVICE_DELAYED_AUTO_START_INFO*>(info)->fDelayedAutostart);
    if (level != SERVICE_CONFIG_FAILURE_ACTIONS)
        return "level " + std::to_string(level);
    const auto* failure = static_cast<const SERVICE_FAILURE_ACTIONSW*>(info);
    std::string text = "reset=" + std::to_string(failure->dwResetPeriod) + " reboot=" +
                       (failure->lpRebootMsg ? "set" : "none") + " command=" + (failure->lpCommand ? "set" : "none");
    for (DWORD i = 0; i < failure->cActions; ++i)
        text += " " + std::to_string(failure->lpsaActions[i].Type) + ":" + std::to_string(failure->lpsaActions[i].Delay);
    return text;
}

}  // namespace

TEST(ServiceRecovery, RestartsAMinuteAfterEachOfTheFirstTwoFailuresThenStaysStoppedAndStartsDelayed)
{
    std::vector<std::string> changes;
    const std::string failure = ServiceRecovery::Apply([&](DWORD level, void* info) {
        changes.push_back(Described(level, info));
        return true;
    });
    EXPECT_EQ(failure, "");
    // SC_ACTION_RESTART is 1, SC_ACTION_NONE 0; a day is 86400 s.
    EXPECT_EQ(changes, (std::vector<std::string>{"reset=86400 reboot=none command=none 1:60000 1:60000 0:0",
                                                 "delayed=1"}));
}

TEST(ServiceRecovery, ARefusedSettingNamesTheCallAndItsError)
{
    struct {
        const char* what;
        DWORD refused;
        std::string failure;
        std::size_t calls;
    } cases[] = {
        {"Wine's service manager", SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
         "ChangeServiceConfig2(SERVICE_CONFIG_DELAYED_AUTO_START_INFO)=124", 2},
        {"failure actions refused", SERVICE_CONFIG_FAILURE_ACTIONS,
         "ChangeServiceConfig2(SERVICE_CONFIG_FAILURE_ACTIONS)=124", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t calls = 0;
        const std::string failure = ServiceRecovery::Apply([&](DWORD level, void*) {
            ++calls;
            if (level != c.refused)
                return true;
            SetLastError(ERROR_INVALID_LEVEL);
            return false;
        });
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(calls, c.calls);
    }
}
