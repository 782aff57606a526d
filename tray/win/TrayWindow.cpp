#include "tray/win/TrayWindow.h"

#include "base/CodePageText.h"
#include "base/ProgramDir.h"
#include "base/UniqueHandle.h"
#include "tray/core/TrayStatus.h"
#include "tray/win/ServiceCheckNow.h"
#include "win32/ShellStart.h"
#include "win32/Win32ErrorText.h"

#include <windowsx.h>

#include <stdexcept>

const char* const TrayWindow::kClassName = "VelmorTray";

namespace {

const UINT kIconMessage = WM_APP + 1;
const UINT_PTR kStateTimer = 1;
// The service rewrites the file at most every 2 s while a patch downloads:
// a look every 5 s follows it without costing anything in between.
const UINT kStateLookMs = 5000;

enum Command : UINT { kCheckNow = 1, kOpenConfiguration, kExit, kFirstGame = 100 };

// A menu takes "&" for its mnemonic mark.
std::u16string MenuText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return WideText(escaped);
}

// A line of the state file, shown as it is.
void AppendLine(HMENU menu, UINT id, const std::string& text)
{
    const std::u16string wide = MenuText(text);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, id, reinterpret_cast<const wchar_t*>(wide.c_str()));
}

// A command, with its mnemonic marked.
void AppendCommand(HMENU menu, UINT id, const wchar_t* text)
{
    AppendMenuW(menu, MF_STRING, id, text);
}

}  // namespace

TrayWindow::TrayWindow(HINSTANCE instance, const std::string& programDir) : programDir_(programDir)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &TrayWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("RegisterClass=" + std::to_string(GetLastError()));
    // A top-level window, not a message-only one: only those hear that the
    // shell restarted and the session ends.
    window_ = CreateWindowExA(0, kClassName, "Velmor", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, this);
    if (!window_)
        throw std::runtime_error("CreateWindow=" + std::to_string(GetLastError()));
    shellRestarted_ = RegisterWindowMessageA("TaskbarCreated");
    // The product's icon, at the notification area's size.
    HICON icon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    if (!icon)
        icon = LoadIconA(nullptr, IDI_APPLICATION);
    icon_.reset(new TrayIcon(window_, kIconMessage, icon));
    AddIcon();
    LookAtState();
    SetTimer(window_, kStateTimer, kStateLookMs, nullptr);
}

TrayWindow::~TrayWindow()
{
    icon_.reset();
    if (window_)
        DestroyWindow(window_);
}

LRESULT CALLBACK TrayWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TrayWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<TrayWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // Nothing may unwind into the system's dispatch.
    try {
        return self->Handle(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT TrayWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == shellRestarted_ && shellRestarted_ != 0) {
        AddIcon();
        return 0;
    }
    switch (message) {
    case WM_TIMER:
        if (wParam == kStateTimer)
            LookAtState();
        return 0;
    case kIconMessage:
        switch (LOWORD(lParam)) {
        // Either click on the icon shows the menu: opening the
        // configuration asks for administrator rights, never by accident.
        case WM_CONTEXTMENU:
        case NIN_SELECT:
        case NIN_KEYSELECT:
            ShowMenu(GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam));
            return 0;
        case NIN_BALLOONUSERCLICK:
            OpenConfiguration();
            return 0;
        }
        return 0;
    case WM_ENDSESSION:
        // The session ends with the program.
        if (wParam)
            DestroyWindow(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        KillTimer(window, kStateTimer);
        icon_.reset();
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void TrayWindow::AddIcon()
{
    if (icon_->Add())
        icon_->SetTooltip(TrayStatus::Tooltip(games_));
}

void TrayWindow::LookAtState()
{
    const std::string file = JoinPath(programDir_, "Velmor.state");
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    const bool present = GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &facts) != FALSE;
    const ULONGLONG size = present ? (ULONGLONG(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow : 0;
    if (looked_ && CompareFileTime(&facts.ftLastWriteTime, &written_) == 0 && size == size_)
        return;
    looked_ = true;
    written_ = facts.ftLastWriteTime;
    size_ = size;
    games_ = ServiceStateFile::Read(file);
    icon_->SetTooltip(TrayStatus::Tooltip(games_));
    for (const TrayNotices::Notice& notice : notices_.Update(games_))
        icon_->Notify(notice.title, notice.text);
}

void TrayWindow::ShowMenu(int x, int y)
{
    MenuHandle menu(CreatePopupMenu());
    if (!menu)
        return;
    UINT id = kFirstGame;
    for (const std::string& line : TrayStatus::MenuLines(games_))
        AppendLine(menu.get(), id++, line);
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendCommand(menu.get(), kCheckNow, L"&Check now");
    AppendCommand(menu.get(), kOpenConfiguration, L"&Open Velmor configuration");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendCommand(menu.get(), kExit, L"E&xit");
    SetMenuDefaultItem(menu.get(), kOpenConfiguration, FALSE);
    // The menu closes when the player clicks elsewhere only while its
    // window is in the foreground.
    SetForegroundWindow(window_);
    const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, x, y, window_, nullptr));
    PostMessageA(window_, WM_NULL, 0, 0);
    switch (chosen) {
    case kCheckNow: CheckNow(); break;
    case kOpenConfiguration: OpenConfiguration(); break;
    case kExit: DestroyWindow(window_); break;
    default: break;
    }
}

void TrayWindow::CheckNow()
{
    const unsigned long error = SendServiceCheckNow();
    if (error == 0)
        return;
    std::string reason = Win32ErrorText(error);
    icon_->Notify("Velmor could not ask for a check",
                  (reason.empty() ? std::string() : reason + " ") + "(error " + std::to_string(error) + ")");
}

void TrayWindow::OpenConfiguration()
{
    // Started plainly: the configurator asks for administrator rights
    // itself, as it does when started from the Start menu.
    UniqueHandle process;
    ShellStart(JoinPath(programDir_, "Velmorcfg.exe"), std::string(), window_, "open", process);
}
