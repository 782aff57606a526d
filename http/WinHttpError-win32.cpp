#include "http/WinHttpError.h"

#include "http/HttpRequests.h"
#include "win32/Win32ErrorText.h"

#include <winhttp.h>

void ThrowWinHttpError(const std::string& what, DWORD error)
{
    // WinHTTP's own codes have their texts in its module.
    const bool winhttpCode = error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST;
    std::string message = Win32ErrorText(error, winhttpCode ? GetModuleHandleA("winhttp.dll") : nullptr);
    // Our own words follow it: without its closing full stop.
    message.erase(message.find_last_not_of("\r\n .") + 1);
    const std::string code = "error " + std::to_string(error);
    throw HttpError(what + ": " + (message.empty() ? code : message + " (" + code + ")"));
}
