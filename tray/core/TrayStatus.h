#pragma once

#include "game/ServiceStateFile.h"

#include <cstddef>
#include <string>
#include <vector>

// What the notification-area icon shows of the state file: its tooltip, one
// line per game, and its menu's lines, one per game with its outcome and,
// while a patch downloads, how far it has come.
class TrayStatus {
public:
    // The icon's tooltip holds 128 UTF-16 units with its end.
    static constexpr std::size_t kTooltipChars = 127;
    // A menu longer than the screen is no glance: the rest is counted.
    static constexpr std::size_t kMenuGames = 16;

    static std::string Tooltip(const std::vector<ServiceStateFile::Game>& games);
    // Plain text: the window side escapes what a menu would take for a
    // mnemonic.
    static std::vector<std::string> MenuLines(const std::vector<ServiceStateFile::Game>& games);
};
