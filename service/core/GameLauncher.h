#pragma once

#include "game/LauncherTrust.h"
#include "service/core/FolderFile.h"
#include "service/core/LaunchWay.h"

#include <memory>
#include <string>
#include <vector>

// The game's launcher program and the machine's processes, as an update run
// starts and follows the launcher.
class GameLauncher {
public:
    virtual ~GameLauncher() = default;
    // Whether a program of this file name runs, wherever it lies.
    virtual bool ProgramRunning(const std::string& fileName) = 0;
    // Opens the launcher's program and holds it, so that nobody changes
    // it until it is started or let go. False, with the system's error,
    // when it cannot be opened; throws PlatformError with the refusal
    // of one that leads out of the game's folder.
    virtual bool Hold(unsigned long& error) = 0;
    // Reads who may change each guard: the launcher's own, the first,
    // through the held program.
    virtual void ReadRights(std::vector<LauncherTrust::Guard>& guards) = 0;
    // The player at the console, and which of mustWrite that player may
    // not write; a player found is the one Start(true) starts as.
    virtual LaunchWay::Player ConsolePlayer(const std::vector<std::string>& mustWrite) = 0;
    // Holds a checked patch with the program, until the launcher runs.
    virtual void HoldPatch(std::unique_ptr<FolderFile> patch) = 0;
    // Why a launcher that asks for an administrator's rights does not
    // start as the player.
    static constexpr unsigned long kElevationRequired = 740;
    struct Started {
        bool started = false;
        unsigned long error = 0;  // why it did not start
        // Started without a process handed over, it is looked for by its
        // path as after a restart: followed says whether one was found.
        bool handedOver = true;
        bool followed = true;
    };
    // Starts the held program, with the service's rights or as the player,
    // and lets it and the held patches go once its process exists.
    virtual Started Start(bool asPlayer) = 0;
    // The supervision's side of the started launcher.
    virtual bool WaitForExit(unsigned milliseconds) = 0;
    virtual bool FindRestarted() = 0;
    virtual void CloseWindows() = 0;
    virtual void Pause(unsigned milliseconds) = 0;
    // Drops the hold or the process handle.
    virtual void Release() = 0;
};
