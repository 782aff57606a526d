#pragma once

#include "game/ServiceStateFile.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The notifications a player gets from the state file: one when a game's
// outcome changes to a patch applied, a patch waiting for the player, or a
// failure the player may act on. The first reading is what the player finds
// at logon: it tells nothing, so that old news is not told again.
class TrayNotices {
public:
    // A notification's title holds 64 UTF-16 units, its text 256, each with
    // its end.
    static constexpr std::size_t kTitleChars = 63;
    static constexpr std::size_t kTextChars = 255;

    struct Notice {
        std::string title;
        std::string text;
    };

    // The notices for the state file as read now, in the file's order.
    std::vector<Notice> Update(const std::vector<ServiceStateFile::Game>& games);

private:
    bool read_ = false;
    // Each game's outcome at the last reading; only the games of that
    // reading, so the map is bounded by the file.
    std::map<std::string, std::string> outcomes_;
};
