#pragma once

#include "base/InstalledPublisherKey.h"

#include <string>

// The publisher's key as its file (full path) shows it now, with the setup
// program's record of it (PublisherKeyRecorded).
InstalledPublisherKey LookAtPublisherKey(const std::string& fileName, bool recorded);
