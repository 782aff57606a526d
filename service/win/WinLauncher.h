#pragma once

#include "service/core/GameLauncher.h"
#include "base/UniqueHandle.h"
#include "win32/ConsolePlayerToken.h"

#include <memory>
#include <string>
#include <vector>

// The game's launcher for an update run: the program and the checked patches
// held from the check of who may change them until its process runs, then
// the process followed. Started as the player, it lives in the player's
// session, which the service reaches only through programs it starts there.
class WinLauncher : public GameLauncher {
public:
    WinLauncher(const std::string& gameFolder, const std::string& launcherPath);

    bool ProgramRunning(const std::string& fileName) override;
    bool Hold(unsigned long& error) override;
    void ReadRights(std::vector<LauncherTrust::Guard>& guards) override;
    LaunchWay::Player ConsolePlayer(const std::vector<std::string>& mustWrite) override;
    void HoldPatch(std::unique_ptr<FolderFile> patch) override;
    Started Start(bool asPlayer) override;
    bool WaitForExit(unsigned milliseconds) override;
    bool FindRestarted() override;
    void CloseWindows() override;
    void Pause(unsigned milliseconds) override;
    void Release() override;

private:
    Started StartAsPlayer();
    // Asks the close helper, started as the player, to close the launcher's
    // windows; logs what it posted as the service's own close does.
    void CloseWindowsAsPlayer();

    std::string gameFolder_;
    std::string launcherPath_;
    UniqueHandle program_;
    std::vector<std::unique_ptr<FolderFile>> patches_;
    ConsolePlayerToken player_;
    bool asPlayer_ = false;
    UniqueHandle process_;
};
