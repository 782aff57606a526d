/*
 * Puts session event codes through the predicate that tells whether one brings a player to the
 * console: of those listed, only a console connect and a logon do.
 */
#include "service/core/ConsoleArrival.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleArrival, OnlyALogonOrAConsoleConnectBringsAPlayer)
{
    // The last row uses a code outside the named constants, which must count as no arrival.
    struct {
        const char* what;
        unsigned long event;
        bool brings;
    } cases[] = {
        {"console connect", SessionEvent::kConsoleConnect, true},
        {"logon", SessionEvent::kSessionLogon, true},
        {"console disconnect", SessionEvent::kConsoleDisconnect, false},
        {"remote connect", SessionEvent::kRemoteConnect, false},
        {"remote disconnect", SessionEvent::kRemoteDisconnect, false},
        {"logoff", SessionEvent::kSessionLogoff, false},
        {"lock", SessionEvent::kSessionLock, false},
        {"unlock", SessionEvent::kSessionUnlock, false},
        {"unknown", 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BringsAPlayerToTheConsole(c.event), c.brings);
    }
}

}
