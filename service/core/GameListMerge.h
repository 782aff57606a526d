#pragma once

#include "service/core/PublisherSignature.h"
#include "service/core/Schedule.h"
#include "xml/XmlElement.h"

#include <string>

// Rebuilds the game list at the start of a check cycle from Velmor.cfg (the
// configured games) and Velmorcfg.cfg (the game definitions) in directory.
//
// gameList comes in as the previous cycle's list and leaves as the `games`
// element of Velmor.cfg, every entry kept. An entry merges when its `name`
// has a `game` definition with `launcher` and `exe`: it gets both, and a
// `time` taken from the previous list or, for a new game, now. Returns the
// number of entries that merged. A broken entry is skipped on its own.
//
// With the publisher's key, the definitions merge only when the signature
// the configurator kept beside them (Velmorcfg.cfg.sig) verifies over their
// bytes: the file lies in the program folder, but the bytes came from the
// maker's server.
//
// Throws XmlException when either file cannot be loaded or lacks its
// `games` element, or the definitions' signature does not hold; gameList is
// then already replaced if only the definitions failed. Neither file is ever
// written.
int MergeGameList(const std::string& directory, XmlElement& gameList, UnixTime now,
                  PublisherSignature* key = nullptr);
