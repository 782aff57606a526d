// Entry point of the notification-area program: started for every user at
// logon with the user's own rights, one copy per session, ended with it.

#include "base/ProgramDir.h"
#include "base/UniqueHandle.h"
#include "tray/win/TrayWindow.h"

#include <windows.h>

namespace {

// The folder of the program, which holds the service's state file too.
std::string FolderOf(const std::string& program)
{
    const std::size_t slash = program.find_last_of("\\:");
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // One icon per session, however often the program is started.
    UniqueHandle single(CreateMutexA(nullptr, FALSE, "Local\\VelmorTray"));
    if (!single || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    try {
        TrayWindow window(instance, FolderOf(ProgramPath()));
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    } catch (const std::exception& error) {
        MessageBoxA(nullptr, error.what(), "Velmor", MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}
