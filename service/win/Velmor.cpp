// Velmor.exe: the service program. Installs or uninstalls itself, or serves
// the service VelmorSvc under the service control manager.
#include "base/PlatformError.h"
#include "base/ProgramDir.h"
#include "service/win/ServiceHost.h"
#include "service/win/TVelmorSvc.h"
#include "service/win/WinWrappers.h"
#include "base/UserMessage.h"
#include "service/core/WriteLog.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

void FindProgramDir()
{
    const std::string file = ProgramPath();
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
    // The close helper, started by the service as the player: nothing else
    // of the service's start, not even its log.
    if (__argc == 3 && std::strcmp(__argv[1], kCloseWindowsSwitch) == 0)
        return static_cast<int>(CloseWindowsHelper(__argv[2]));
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
