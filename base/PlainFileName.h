#pragma once

#include <string>

// Why a name from outside must not be joined to a folder or searched for as a
// process; empty when it is a plain Windows file name that stays in the
// folder it is joined to.
std::string UnsafeFileNameReason(const std::string& name);
