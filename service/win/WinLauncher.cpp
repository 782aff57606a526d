#include "service/win/WinLauncher.h"

#include "service/win/WinWrappers.h"
#include "win32/FileSecurity.h"
#include "win32/FolderContainment.h"
#include "win32/Processes.h"

#include <windows.h>

#include <utility>

namespace {

const DWORD kProcessSearchAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;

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

UpdateRun::Launcher::Started WinLauncher::Start()
{
    ShellRunResult shell = ShellRun(launcherPath_, "", nullptr);
    program_.reset();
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

bool WinLauncher::WaitForExit(unsigned milliseconds)
{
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
    CloseProcessWindows(process_.get());
}

void WinLauncher::Pause(unsigned milliseconds)
{
    Sleep(milliseconds);
}

void WinLauncher::Release()
{
    program_.reset();
    process_.reset();
}
