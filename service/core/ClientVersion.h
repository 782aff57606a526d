#pragma once

#include "game/GameEntry.h"
#include "service/core/GameFolder.h"

#include <string>

// Reads the game's installed version from its launcher's configuration, through the
// folder's checks; throws XmlException when that cannot be read or lacks it,
// as the run's callers expect of a game whose version is unknown.
std::string ReadClientVersion(GameFolder& folder, const GameEntry& game);
