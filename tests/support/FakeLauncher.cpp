#include "tests/support/FakeLauncher.h"

bool FakeLauncher::Hold(unsigned long& error)
{
    trace.push_back("hold");
    if (!holdRefusal.empty())
        throw PlatformError(holdRefusal);
    error = holdError;
    return holdError == 0;
}

void FakeLauncher::ReadRights(std::vector<LauncherTrust::Guard>& guards)
{
    for (LauncherTrust::Guard& guard : guards) {
        guard.read = true;
        guard.facts = ReadSecurityDescriptorText(guard.path == DemoGame::kGame ? folderRights : DemoGame::kAdministratorsOnly);
    }
}

GameLauncher::Started FakeLauncher::Start()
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

bool FakeLauncher::WaitForExit(unsigned)
{
    if (onWait)
        onWait();
    return exited;
}

void FakeLauncher::CloseWindows()
{
    trace.push_back("close");
    exited = true;
}
