#pragma once

#include <string>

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

    // A line saying which accounts other than administrators can change the
    // file or folder (or why that cannot be read); empty when none can.
    virtual std::string NonAdminWritersNotice(const std::string& fileName) = 0;
};
