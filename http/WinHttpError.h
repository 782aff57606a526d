#pragma once

#include <windows.h>

#include <string>

// Fails a step of a request: what was being done, then the system's text for
// the error (WinHTTP's own codes included) and its number.
[[noreturn]] void ThrowWinHttpError(const std::string& what, DWORD error);
