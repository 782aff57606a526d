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
        const auto given = rights.find(guard.path);
        guard.facts = ReadSecurityDescriptorText(given != rights.end() ? given->second : DemoGame::kAdministratorsOnly);
    }
}

LaunchWay::Player FakeLauncher::ConsolePlayer(const std::vector<std::string>& mustWrite)
{
    trace.push_back("ask player");
    LaunchWay::Player asked = player;
    for (const std::string& folder : mustWrite)
        if (playerMayNotWrite.count(folder))
            asked.unwritable.push_back(folder);
    return asked;
}

void FakeLauncher::HoldPatch(std::unique_ptr<FolderFile> patch)
{
    trace.push_back("hold patch");
    patches_.push_back(std::move(patch));
}

GameLauncher::Started FakeLauncher::Start(bool asPlayer)
{
    trace.push_back(asPlayer ? "start as player" : "start");
    if (onStart)
        onStart();
    patches_.clear();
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

LaunchWay::Player FakeLauncher::LoggedOnPlayer()
{
    LaunchWay::Player player;
    player.state = LaunchWay::Player::State::LoggedOn;
    player.account = "DESK\\player";
    return player;
}
