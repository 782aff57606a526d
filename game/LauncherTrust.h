#pragma once

#include "base/AccountNames.h"
#include "base/NonAdminWriters.h"

#include <functional>
#include <string>
#include <vector>

// Whether the service may start a game's launcher with its own rights: only
// when nobody but administrators can change the launcher, put a program or
// a library beside it, swap its folder or a folder above for one of their
// own making, or change what it applies from Updates, unless an
// administrator allowed it for the game. The service and the game dialog
// judge by this one rule.
class LauncherTrust {
public:
    // One file or folder the launcher's integrity rests on, and what the
    // system said of who may change it.
    struct Guard {
        std::string path;
        WriterReach reach = WriterReach::Object;
        bool read = false;  // false: its rights could not be read
        unsigned long error = 0;
        SecurityFacts facts;
    };

    // The launcher, the game's folder, its Updates folder and every folder
    // above the game's up to its drive's or share's root, in that order,
    // their rights not yet read. A patch in Updates is a guard of its own,
    // added by whoever holds it.
    static std::vector<Guard> GuardsOf(const std::string& gameFolder, const std::string& launcherPath);
    static std::string UpdatesFolder(const std::string& gameFolder);

    // With names, the notices name accounts as a player reads them
    // ("BUILTIN\\Users"); without, as the service's log does.
    using AccountNames = std::function<AccountLookup(const std::string& sid)>;
    LauncherTrust(const std::vector<Guard>& guards, bool allowedByAdministrator,
                  const AccountNames& names = AccountNames());

    bool MayStart() const { return mayStart_; }
    // One line for each guard others can change or whose rights could not be
    // read, saying who or why.
    const std::vector<std::string>& Notices() const { return notices_; }
    // Who can change what, in one line for the player: "path (who); ...".
    const std::string& Changers() const { return changers_; }

private:
    bool mayStart_ = true;
    std::vector<std::string> notices_;
    std::string changers_;
};
