#pragma once

#include "game/ServiceStateFile.h"
#include "tray/core/TrayNotices.h"
#include "tray/win/TrayIcon.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// The notification-area program's one window, never shown: it holds the
// icon, looks at the state file every few seconds (reading it only when its
// time or size changed, and never holding it open between readings),
// notifies on a game's changed outcome, and answers the icon's menu.
class TrayWindow {
public:
    // The window class, by which the setup program finds the running copies
    // to close them.
    static const char* const kClassName;

    TrayWindow(HINSTANCE instance, const std::string& programDir);
    ~TrayWindow();
    TrayWindow(const TrayWindow&) = delete;
    TrayWindow& operator=(const TrayWindow&) = delete;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void AddIcon();
    void LookAtState();
    void ShowMenu(int x, int y);
    void CheckNow();
    void OpenConfiguration();

    std::string programDir_;
    HWND window_ = nullptr;
    UINT shellRestarted_ = 0;
    std::unique_ptr<TrayIcon> icon_;
    TrayNotices notices_;
    std::vector<ServiceStateFile::Game> games_;
    // The state file as last read: its last write and size.
    bool looked_ = false;
    FILETIME written_ = {};
    ULONGLONG size_ = 0;
};
