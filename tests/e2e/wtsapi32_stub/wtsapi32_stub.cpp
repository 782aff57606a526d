// Test-only stand-in for the system's wtsapi32.dll, whose WTSSendMessageA
// shows nothing under Wine. It records every message the program sends, one
// line per message in UserMessages.txt next to the program:
//   title TAB text TAB style TAB wait CR? LF
// with backslash, tab, CR and LF inside title and text written as \\ \t \r \n.
// WTSQueryUserToken hands back a copy of the caller's own token, as Wine's
// does, or fails as with nobody logged on while NoConsolePlayer.txt lies next
// to the program. Every other export fails, as a call the system refuses.
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Escaped(const char* text, DWORD length)
{
    std::string out;
    for (DWORD i = 0; text && i < length; ++i) {
        switch (text[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += text[i];
        }
    }
    return out;
}

std::string BesideProgram(const char* name)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path, length < MAX_PATH ? length : 0);
    const std::size_t slash = file.find_last_of('\\');
    return (slash == std::string::npos ? std::string(".") : file.substr(0, slash)) + "\\" + name;
}

}

extern "C" BOOL WINAPI WTSSendMessageA(HANDLE, DWORD, LPSTR title, DWORD titleLength,
                                                            LPSTR message, DWORD messageLength, DWORD style,
                                                            DWORD, DWORD* response, BOOL wait)
{
    const std::string line = Escaped(title, titleLength) + '\t' + Escaped(message, messageLength) + '\t' +
                             std::to_string(style) + '\t' + (wait ? "1" : "0") + '\n';
    // One append per message, so messages from several threads stay whole.
    UniqueHandle file(CreateFileA(BesideProgram("UserMessages.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        DWORD written = 0;
        WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    if (response)
        *response = wait ? IDOK : 32001;  // IDASYNC: the box was shown without waiting
    return TRUE;
}

extern "C" BOOL WINAPI WTSQueryUserToken(ULONG, PHANDLE token)
{
    if (GetFileAttributesA(BesideProgram("NoConsolePlayer.txt").c_str()) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own))
        return FALSE;
    const UniqueHandle owned(own);
    return DuplicateTokenEx(own, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary, token);
}

// Whatever the export's parameters, 0 is its failure: FALSE, no handle, or
// nothing done.
extern "C" DWORD_PTR WINAPI NotOffered()
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
