// Velmor.exe: the service program. Installs or uninstalls itself, or serves
// the service VelmorSvc under the service control manager.
#include "PlatformError.h"
#include "ProgramDir.h"
#include "ServiceHost.h"
#include "TVelmorSvc.h"
#include "UserMessage.h"
#include "WriteLog.h"

#include <windows.h>

#include <cstdlib>

namespace {

void FindProgramDir()
{
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length <= MAX_PATH ? length : 0);
    const std::size_t delimiter = file.find_last_of("\\:");
    const std::string directory = delimiter == std::string::npos ? std::string() : file.substr(0, delimiter + 1);
    if (!directory.empty() && directory.back() == '\\') {
        ProgramDir = directory.substr(0, directory.size() - 1);
        return;
    }
    SendUserMessage("Where am I?", file, false);
    ProgramDir = ".";
}

// The standard display of an error that ended the program's run. The program
// may have no desktop of its own, so the player's console gets the message.
void ShowException(const PlatformError& error)
{
    SendUserMessage("Error", error.what(), false);
}

}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FindProgramDir();
    WRITE_LOG("WinMain", std::string("Start: ") + GetCommandLineA());
    try {
        WRITE_LOG("WinMain", "Application->Initialize()");
        VelmorSvc = new TVelmorSvc();
        VelmorSvc->Run(ParseServiceSwitches(__argc, __argv));
    } catch (const PlatformError& error) {
        WRITE_LOG("WinMain", error.what());
        ShowException(error);
    } catch (...) {
        ShowException(PlatformError(""));
        WRITE_LOG("WinMain", "Something failed");
    }
    WRITE_LOG("WinMain", std::string("End: ") + GetCommandLineA());
    return 0;
}
