#include "base/UserMessage.h"

#include "base/ProgramDir.h"

#include <windows.h>
#include <wtsapi32.h>

unsigned long SendUserMessage(const std::string& caption, const std::string& text, bool wait)
{
    std::string title = ApplicationTitle() + " - " + caption;
    std::string message = text;
    // Wakes a display that power saving has turned off, so the box is seen.
    SetThreadExecutionState(ES_DISPLAY_REQUIRED);
    DWORD response = 0;
    WTSSendMessageA(WTS_CURRENT_SERVER_HANDLE, WTSGetActiveConsoleSessionId(), &title[0],
                    static_cast<DWORD>(title.size()), &message[0], static_cast<DWORD>(message.size()),
                    MB_OK | MB_SYSTEMMODAL | MB_TOPMOST, 0, &response, wait ? TRUE : FALSE);
    return response;
}
