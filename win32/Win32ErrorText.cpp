/*
 * Turns an error code into text by letting FormatMessageA allocate the message, then copying and
 * trimming it.
 */
#include "win32/Win32ErrorText.h"

#include "base/UniqueHandle.h"

std::string Win32ErrorText(DWORD error, HMODULE module)
{
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (module)
        flags |= FORMAT_MESSAGE_FROM_HMODULE;
    char* raw = nullptr;
    const DWORD length = FormatMessageA(flags, module, error, 0, reinterpret_cast<char*>(&raw), 0, nullptr);
    const LocalMemory owned(raw);
    std::string text = length ? std::string(raw, length) : std::string();
    // If only blanks are found, npos + 1 wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of("\r\n ") + 1);
    return text;
}
