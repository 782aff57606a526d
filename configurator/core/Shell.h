#pragma once

#include "game/LauncherTrust.h"

#include <string>
#include <vector>

class XmlElement;

// What the configurator asks of the Windows shell.
class Shell {
public:
    virtual ~Shell() = default;

    // Starts program elevated ("runas"); with wait, waits up to 10 s for its
    // end. True when a process was started.
    virtual bool ShellRun(const std::string& program, const std::string& parameters, bool wait) = 0;

    // The folder browser: starts at the folder in game's `path` and accepts
    // only a folder that holds launcherName + ".exe". True with the chosen
    // folder's path when the user chose one.
    virtual bool BrowseForFolder(const std::string& title, XmlElement& game,
                                 const std::string& launcherName, std::string& folder) = 0;

    // Reads who may change each file or folder the launcher rests on.
    virtual void ReadRights(std::vector<LauncherTrust::Guard>& guards) = 0;
    // What the system's account database names a SID.
    virtual AccountLookup LookupAccount(const std::string& sid) = 0;
};
