#pragma once

#include "service/core/KeptMessages.h"

#include <functional>
#include <string>

// The player's messages of one game's run: shown at once, or kept while a
// configured game or its launcher runs, since a box on top of every window
// would take a game played in full screen out of it. The launcher the run
// started and follows is no player's.
class RunMessages {
public:
    using Show = std::function<void(const std::string& caption, const std::string& text)>;
    // playing: whether a configured game's program or launcher runs, but
    // for the launcher of the file name given (none when empty).
    RunMessages(std::string game, KeptMessages& kept, std::function<bool(const std::string& except)> playing,
                Show show);

    void Tell(const std::string& caption, const std::string& text);
    // The run follows its started launcher of this file name from now on;
    // empty: no longer.
    void Following(const std::string& launcherExe) { following_ = launcherExe; }

private:
    std::string game_;
    KeptMessages& kept_;
    std::function<bool(const std::string& except)> playing_;
    Show show_;
    std::string following_;
};
