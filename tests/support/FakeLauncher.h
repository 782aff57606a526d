#pragma once

#include "base/PlatformError.h"
#include "base/SecurityDescriptorText.h"
#include "service/core/GameLauncher.h"
#include "tests/support/DemoGame.h"
#include "tests/support/FakeFolder.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// The launcher and the processes: what runs, whether the program can be held
// and started, and what the started launcher writes into its log and its
// configuration. The trace shows what the run did with it.
class FakeLauncher : public GameLauncher {
public:
    explicit FakeLauncher(FakeFolder& folder) : folder_(&folder) {}

    bool ProgramRunning(const std::string& fileName) override { return running.count(fileName) != 0; }
    bool Hold(unsigned long& error) override
    {
        trace.push_back("hold");
        if (!holdRefusal.empty())
            throw PlatformError(holdRefusal);
        error = holdError;
        return holdError == 0;
    }
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override
    {
        for (LauncherTrust::Guard& guard : guards) {
            guard.read = true;
            guard.facts = ReadSecurityDescriptorText(guard.path == DemoGame::kGame ? folderRights : DemoGame::kAdministratorsOnly);
        }
    }
    Started Start() override
    {
        trace.push_back("start");
        Started started;
        started.started = startError == 0;
        started.error = startError;
        started.handedOver = followed_;
        started.followed = followed_;
        if (!started.started)
            return started;
        for (const std::string& line : logLines)
            folder_->files[DemoGame::kLog] += DemoGame::Utf16(line + "\r\n");
        if (!versionAfter.empty())
            folder_->files[DemoGame::kConfig] = DemoGame::ConfigAt(versionAfter);
        return started;
    }
    bool WaitForExit(unsigned) override
    {
        if (onWait)
            onWait();
        return exited;
    }
    bool FindRestarted() override { return false; }
    void CloseWindows() override
    {
        trace.push_back("close");
        exited = true;
    }
    void Pause(unsigned) override {}
    void Release() override { trace.push_back("release"); }

    std::set<std::string> running;
    std::string holdRefusal;
    unsigned long holdError = 0;
    unsigned long startError = 0;
    bool followed_ = true;
    const char* folderRights = DemoGame::kAdministratorsOnly;
    std::vector<std::string> logLines{"12:00:00 Applying", "12:00:01 Update complete"};
    std::string versionAfter = "0.10";
    bool exited = false;
    std::function<void()> onWait;
    std::vector<std::string> trace;

private:
    FakeFolder* folder_;
};
