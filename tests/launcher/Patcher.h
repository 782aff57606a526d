#pragma once

#include "tests/launcher/LauncherLog.h"

#include <string>
#include <vector>

// Applies the patch files in the game's Updates folder the way a launcher
// would, as far as the tests can see it: each file is moved to the folder
// Applied beside Updates, and client_ver in the launcher's .cfg becomes the
// target version that the file's name encodes (unless raiseVersion is false:
// a launcher that says it patched and did not).
class Patcher {
public:
    Patcher(std::string gameDir, std::string cfgFile, const LauncherLog& log, bool raiseVersion = true)
        : gameDir_(std::move(gameDir)), cfgFile_(std::move(cfgFile)), log_(log), raiseVersion_(raiseVersion) {}

    // False when a file could not be applied (the reason is in the log).
    bool ApplyAll() const;

    // The 2nd "_" field of the name's part before "_client"; empty when the
    // name describes no patch.
    static std::string TargetVersion(const std::string& fileName);

private:
    std::vector<std::string> PatchFiles() const;
    bool Apply(const std::string& fileName) const;
    bool SetClientVersion(const std::string& version) const;

    std::string gameDir_;
    std::string cfgFile_;
    const LauncherLog& log_;
    bool raiseVersion_;
};
