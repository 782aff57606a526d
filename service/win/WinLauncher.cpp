#include "service/win/WinLauncher.h"

#include "base/ProgramDir.h"
#include "service/core/WriteLog.h"
#include "service/win/WinWrappers.h"
#include "win32/FileSecurity.h"
#include "win32/FolderContainment.h"
#include "win32/Processes.h"

#include <windows.h>

#include <utility>

namespace {

const DWORD kProcessSearchAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
// The helper only enumerates windows; a helper that hangs is given up.
const DWORD kCloseHelperWaitMs = 5000;
// A launcher has a few windows: more lines would only fill the log.
const DWORD kMostWindowsLogged = 64;

}

WinLauncher::WinLauncher(const std::string& gameFolder, const std::string& launcherPath)
    : gameFolder_(gameFolder), launcherPath_(launcherPath)
{
}

bool WinLauncher::ProgramRunning(const std::string& fileName)
{
    return ProgramRunningNamed(fileName);
}

bool WinLauncher::Hold(unsigned long& error)
{
    program_ = FolderContainment(gameFolder_).OpenToHold(launcherPath_);
    error = program_ ? 0 : GetLastError();
    return static_cast<bool>(program_);
}

void WinLauncher::ReadRights(std::vector<LauncherTrust::Guard>& guards)
{
    for (LauncherTrust::Guard& guard : guards) {
        guard.read = &guard == &guards.front() ? ReadHandleSecurity(program_.get(), guard.facts, guard.error)
                                               : ReadFileSecurity(guard.path, guard.facts, guard.error);
    }
}

LaunchWay::Player WinLauncher::ConsolePlayer(const std::vector<std::string>& mustWrite)
{
    LaunchWay::Player player;
    DWORD error = 0;
    switch (player_.Query(error)) {
    case ConsolePlayerToken::Found::Player: player.state = LaunchWay::Player::State::LoggedOn; break;
    case ConsolePlayerToken::Found::NobodyLoggedOn: player.state = LaunchWay::Player::State::NobodyLoggedOn; break;
    case ConsolePlayerToken::Found::NotActive: player.state = LaunchWay::Player::State::NotActive; break;
    case ConsolePlayerToken::Found::Failed: player.state = LaunchWay::Player::State::Unknown; break;
    }
    player.error = error;
    if (player.state != LaunchWay::Player::State::LoggedOn)
        return player;
    player.account = player_.Account();
    for (const std::string& folder : mustWrite) {
        if (!player_.MayWrite(folder, error))
            player.unwritable.push_back(error == 0 ? folder : folder + " (rights unreadable, error " +
                                                                  std::to_string(error) + ")");
    }
    return player;
}

void WinLauncher::HoldPatch(std::unique_ptr<FolderFile> patch)
{
    patches_.push_back(std::move(patch));
}

GameLauncher::Started WinLauncher::Start(bool asPlayer)
{
    asPlayer_ = asPlayer;
    if (asPlayer)
        return StartAsPlayer();
    ShellRunResult shell = ShellRun(launcherPath_, "", nullptr);
    program_.reset();
    patches_.clear();
    Started start;
    start.started = shell.started;
    start.error = shell.started ? 0 : shell.error;
    if (!start.started)
        return start;
    process_ = std::move(shell.process);
    start.handedOver = static_cast<bool>(process_);
    start.followed = start.handedOver || FindRestarted();
    return start;
}

// Suspended until the holds are let go: the launcher never finds its patch
// locked by the service.
GameLauncher::Started WinLauncher::StartAsPlayer()
{
    ConsolePlayerToken::Started started = player_.Start(launcherPath_, "", gameFolder_, true);
    program_.reset();
    patches_.clear();
    Started start;
    start.started = static_cast<bool>(started.process);
    start.error = started.error;
    if (!start.started)
        return start;
    process_ = std::move(started.process);
    if (ResumeThread(started.thread.get()) == static_cast<DWORD>(-1)) {
        start.error = GetLastError();
        start.started = false;
        process_.reset();
    }
    return start;
}

bool WinLauncher::WaitForExit(unsigned milliseconds)
{
    // Anything but a timeout counts as exited, a failed wait included.
    return WaitForSingleObject(process_.get(), milliseconds) != WAIT_TIMEOUT;
}

// The launcher that a run follows is the configured program itself: a
// program of the same name elsewhere, which a player may start, is not it.
bool WinLauncher::FindRestarted()
{
    Processes processes;
    UniqueHandle restarted = processes.findProcessAt(launcherPath_, kProcessSearchAccess);
    if (!restarted)
        return false;
    process_ = std::move(restarted);
    return true;
}

void WinLauncher::CloseWindows()
{
    if (asPlayer_)
        CloseWindowsAsPlayer();
    else
        CloseProcessWindows(process_.get());
}

void WinLauncher::CloseWindowsAsPlayer()
{
    const DWORD processId = GetProcessId(process_.get());
    const ConsolePlayerToken::Started helper = player_.Start(
        ProgramPath(), std::string(kCloseWindowsSwitch) + " " + std::to_string(processId), ProgramDir, false);
    if (!helper.process) {
        WRITE_LOG("WinLauncher::CloseWindows",
                  "The close helper could not be started as the player, error " + std::to_string(helper.error));
        return;
    }
    DWORD posted = 0;
    if (WaitForSingleObject(helper.process.get(), kCloseHelperWaitMs) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(helper.process.get(), &posted) || posted >= kCloseHelperRefused) {
        WRITE_LOG("WinLauncher::CloseWindows", "The close helper did not say what it closed");
        return;
    }
    for (DWORD i = 0; i < posted && i < kMostWindowsLogged; ++i)
        WRITE_LOG("CloseAllWindowsCallback", "Closing dwWinPid=" + std::to_string(processId));
}

void WinLauncher::Pause(unsigned milliseconds)
{
    Sleep(milliseconds);
}

void WinLauncher::Release()
{
    program_.reset();
    patches_.clear();
    process_.reset();
}
