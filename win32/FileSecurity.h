#pragma once

#include "base/NonAdminWriters.h"

#include <windows.h>

#include <string>

// Reads the owner and the access list of a file or folder. False with the
// system error code when they cannot be read.
bool ReadFileSecurity(const std::string& fileName, SecurityFacts& facts, unsigned long& error);
// The same of an open file, so that the file judged is the one held.
bool ReadHandleSecurity(HANDLE file, SecurityFacts& facts, unsigned long& error);
