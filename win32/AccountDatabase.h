#pragma once

#include "base/AccountNames.h"

#include <string>

// The system's name for an account given as a SID in its string form
// (LookupAccountSid); not found for a malformed SID or one the system cannot
// name (a deleted account, an unreachable domain).
AccountLookup LookupAccount(const std::string& sid);
