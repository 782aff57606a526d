/*
 * Stands in for the system around the configurator: starting programs, choosing a folder, reading
 * file rights and naming accounts. A test sets the answers in public fields before the call and
 * reads the recorded calls afterwards. Rights and accounts are looked up in tables that have an
 * answer for unknown keys too, so a test fills in only what it cares about.
 */
#pragma once

#include "base/SecurityDescriptorText.h"
#include "configurator/core/Shell.h"
#include "xml/XmlElement.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeShell : public Shell {
public:
    bool starts = true;
    // Runs inside ShellRun, so a test can act as the started program before the caller goes on.
    std::function<void(const std::string& parameters)> onRun;
    std::vector<std::string> runs;  // "program|parameters|wait"

    bool chooses = true;
    std::string folder;
    std::vector<std::string> browseTitles;
    std::string browseStartPath;

    bool ShellRun(const std::string& program, const std::string& parameters, bool wait) override
    {
        runs.push_back(program + "|" + parameters + "|" + (wait ? "wait" : "nowait"));
        // The run is recorded even when starts is false; only onRun is left out then.
        if (starts && onRun)
            onRun(parameters);
        return starts;
    }
    bool BrowseForFolder(const std::string& title, XmlElement& game, const std::string&,
                         std::string& chosen) override
    {
        browseTitles.push_back(title);
        // Taken from the game's own path, as the entry holds it when the dialog opens.
        browseStartPath = game.query("path")->getValue();
        // A cancelled dialog leaves chosen untouched, as well as returning false.
        if (chooses)
            chosen = folder;
        return chooses;
    }

    // Descriptors by path, as text; administrators only for the others.
    std::map<std::string, std::string> rights;
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override
    {
        for (LauncherTrust::Guard& guard : guards) {
            const auto given = rights.find(guard.path);
            guard.read = true;
            // A path without a descriptor of its own gets one owned by the administrators, whose
            // protected list gives full access to SYSTEM and the administrators alone.
            guard.facts = ReadSecurityDescriptorText(given == rights.end() ? "O:BAG:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)"
                                                                          : given->second);
        }
    }
    // The account database: a SID it does not hold has no name.
    std::map<std::string, AccountLookup> accounts = {{"S-1-5-32-545", {true, "BUILTIN", "Users"}},
                                                     {"S-1-5-21-1-2-3-1001", {true, "DESKTOP", "alice"}}};
    AccountLookup LookupAccount(const std::string& sid) override
    {
        const auto found = accounts.find(sid);
        return found == accounts.end() ? AccountLookup() : found->second;
    }
};
