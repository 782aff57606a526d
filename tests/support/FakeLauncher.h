#pragma once

#include "base/PlatformError.h"
#include "base/SecurityDescriptorText.h"
#include "service/core/GameLauncher.h"
#include "tests/support/DemoGame.h"
#include "tests/support/FakeFolder.h"

#include <functional>
#include <map>
#include <memory>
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
    LaunchWay::Player ConsolePlayer(const std::vector<std::string>& mustWrite) override;
    void HoldPatch(std::unique_ptr<FolderFile> patch) override;
    Started Start(bool asPlayer) override;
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
    // Who may change a guard, by its path; administrators only for others.
    std::map<std::string, const char*> rights;
    LaunchWay::Player player = LoggedOnPlayer();
    std::set<std::string> playerMayNotWrite;
    // Called as the launcher starts, before the held patches are let go.
    std::function<void()> onStart;
    std::vector<std::string> logLines{"12:00:00 Applying", "12:00:01 Update complete"};
    std::string versionAfter = "0.10";
    bool exited = false;
    std::function<void()> onWait;
    std::vector<std::string> trace;

private:
    static LaunchWay::Player LoggedOnPlayer();

    FakeFolder* folder_;
    std::vector<std::unique_ptr<FolderFile>> patches_;
};
