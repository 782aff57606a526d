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
    bool Hold(unsigned long& error) override;
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override;
    Started Start() override;
    bool WaitForExit(unsigned) override;
    bool FindRestarted() override { return false; }
    void CloseWindows() override;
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
