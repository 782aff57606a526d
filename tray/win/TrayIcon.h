#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

// The program's one icon in the notification area, on its window: added
// when made (and again after the shell restarts), removed when destroyed.
// Texts are in the system's 8-bit code page.
class TrayIcon {
public:
    // message: what the window gets for the icon's events, in the form of
    // NOTIFYICON_VERSION_4 (the event in the low word of lParam).
    TrayIcon(HWND window, UINT message, HICON icon);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // False when the shell refused it (no notification area yet).
    bool Add();
    void SetTooltip(const std::string& text);
    // A notification beside the icon, never a modal box; its click comes
    // as NIN_BALLOONUSERCLICK.
    void Notify(const std::string& title, const std::string& text);

private:
    NOTIFYICONDATAW data_;
    bool added_ = false;
};
