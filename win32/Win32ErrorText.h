#pragma once

#include <windows.h>

#include <string>

// The system's message for a Win32 error code, without the line end and
// blanks it closes with; empty when the system has none. A module given
// (winhttp.dll, say) is searched first, for the texts of its own codes.
std::string Win32ErrorText(DWORD error, HMODULE module = nullptr);
