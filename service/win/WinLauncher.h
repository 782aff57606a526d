#pragma once

#include "service/core/GameLauncher.h"
#include "base/UniqueHandle.h"

#include <string>
#include <vector>

// The game's launcher for an update run: the program held from the check of
// who may change it until its process runs, then the process followed.
class WinLauncher : public GameLauncher {
public:
    WinLauncher(const std::string& gameFolder, const std::string& launcherPath);

    bool ProgramRunning(const std::string& fileName) override;
    bool Hold(unsigned long& error) override;
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override;
    Started Start() override;
    bool WaitForExit(unsigned milliseconds) override;
    bool FindRestarted() override;
    void CloseWindows() override;
    void Pause(unsigned milliseconds) override;
    void Release() override;

private:
    std::string gameFolder_;
    std::string launcherPath_;
    UniqueHandle program_;
    UniqueHandle process_;
};
