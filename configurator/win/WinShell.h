#pragma once

#include "configurator/core/Shell.h"

// The shell's elevated start and folder browser.
class WinShell : public Shell {
public:
    bool ShellRun(const std::string& program, const std::string& parameters, bool wait) override;
    bool BrowseForFolder(const std::string& title, XmlElement& game, const std::string& launcherName,
                         std::string& folder) override;
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override;
    AccountLookup LookupAccount(const std::string& sid) override;
};
