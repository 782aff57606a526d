#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>

#include <string>

// The user logged on at the console, as the system hands them to a service
// running as LocalSystem: their token, with their own rights (for an
// administrator under UAC the filtered token, never its linked one), to weigh
// what they may write and to start programs in their session, on their
// desktop. The service lives in session 0 and sees none of it otherwise.
class ConsolePlayerToken {
public:
    enum class Found {
        Player,
        NobodyLoggedOn,  // ERROR_NO_TOKEN: the session has no user
        NotActive,       // no session is attached to the console, or it is not active
        Failed,          // the system refused otherwise; error says why
    };

    // Looks for the player of the active console session.
    Found Query(DWORD& error);

    // DOMAIN\name of the player found.
    std::string Account() const;
    // Whether the player may add, write and remove files in folder, as its
    // security descriptor says for the player's token. False with error 0
    // when denied, with the system's error when it could not be weighed.
    bool MayWrite(const std::string& folder, DWORD& error) const;

    struct Started {
        UniqueHandle process;
        UniqueHandle thread;
        DWORD error = 0;  // why it did not start
    };
    // Starts program (quoted) with arguments as the player, on the player's
    // desktop with the player's environment, in folder; suspended when asked,
    // so that the caller lets go of what it holds before it runs.
    Started Start(const std::string& program, const std::string& arguments, const std::string& folder,
                  bool suspended) const;

private:
    UniqueHandle token_;  // primary
};
