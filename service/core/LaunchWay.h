#pragma once

#include "game/LauncherTrust.h"

#include <string>
#include <vector>

// How a game's launcher starts to apply a patch. With the service's rights
// only where nobody but administrators can change what it runs and applies,
// or where an administrator allowed it. Otherwise with the rights of the
// player at the console, who could start it so by a double click, once that
// player may write what it patches; else not at all, and the patch waits.
class LaunchWay {
public:
    // The player at the console, as the system tells of them: the account
    // whose rights a launcher others can change runs with.
    struct Player {
        enum class State {
            LoggedOn,
            NobodyLoggedOn,  // the console session has no user's token
            NotActive,       // the console session is not the one at the screen
            Unknown,         // the system's answer failed otherwise: error says why
        };
        State state = State::NobodyLoggedOn;
        unsigned long error = 0;
        std::string account;  // DOMAIN\name, when logged on
        // Of the folders the launcher writes to apply a patch, those this
        // account may not write, or whose rights could not be weighed for it.
        std::vector<std::string> unwritable;
    };

    enum class Way {
        AsService,
        AsPlayer,
        WaitForPlayer,      // nobody to start it as
        PlayerMayNotWrite,  // the player could not apply the patch
    };

    // Whether the player at the console is asked: only when the service's
    // rights are out of the question.
    static bool NeedsPlayer(const LauncherTrust& trust) { return !trust.MayStart(); }

    // player: as asked, when NeedsPlayer; ignored otherwise.
    LaunchWay(const LauncherTrust& trust, const Player& player);

    Way Decided() const { return way_; }
    // The log's line on what was decided and why, for the launcher at
    // launcherPath; empty for the service's own start, which logs as ever.
    std::string LogLine(const std::string& launcherPath) const;
    // Why the patch waits, in the player's words; empty when it starts.
    std::string Detail() const;

private:
    Way way_ = Way::AsService;
    Player player_;
    std::string changers_;
};
