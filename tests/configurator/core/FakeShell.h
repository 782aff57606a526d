/*
 * Replaces the shell with scripted answers: whether a program starts, which folder the user picks,
 * and which notice belongs to a file. Calls are recorded for the test to compare.
 */
#pragma once

#include "configurator/core/Shell.h"
#include "xml/XmlElement.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeShell : public Shell {
public:
    bool starts = true;
    std::function<void(const std::string& parameters)> onRun;
    std::vector<std::string> runs;  // "program|parameters|wait"

    bool chooses = true;
    std::string folder;
    std::vector<std::string> browseTitles;
    std::string browseStartPath;

    bool ShellRun(const std::string& program, const std::string& parameters, bool wait) override
    {
        runs.push_back(program + "|" + parameters + "|" + (wait ? "wait" : "nowait"));
        // Runs before the call returns, so what the started program would have changed is in place
        // when the caller goes on. A failed start skips it.
        if (starts && onRun)
            onRun(parameters);
        return starts;
    }
    bool BrowseForFolder(const std::string& title, XmlElement& game, const std::string&,
                         std::string& chosen) override
    {
        browseTitles.push_back(title);
        browseStartPath = game.query("path")->getValue();
        // When the user cancels, the caller's string stays as it was.
        if (chooses)
            chosen = folder;
        return chooses;
    }

    std::map<std::string, std::string> notices;  // by file name
    std::string NonAdminWritersNotice(const std::string& fileName) override
    {
        const auto notice = notices.find(fileName);
        return notice == notices.end() ? std::string() : notice->second;
    }
};
