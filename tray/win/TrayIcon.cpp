#include "tray/win/TrayIcon.h"

#include "base/CodePageText.h"

#include <algorithm>

namespace {

const UINT kIconId = 1;

// Copies what fits, always ending the field.
template <std::size_t N>
void CopyInto(WCHAR (&field)[N], const std::string& text)
{
    const std::u16string wide = WideText(text);
    const std::size_t units = std::min(wide.size(), N - 1);
    std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(units), field);
    field[units] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HWND window, UINT message, HICON icon) : data_()
{
    data_.cbSize = sizeof data_;
    data_.hWnd = window;
    data_.uID = kIconId;
    data_.uCallbackMessage = message;
    data_.hIcon = icon;
}

TrayIcon::~TrayIcon()
{
    if (added_)
        Shell_NotifyIconW(NIM_DELETE, &data_);
}

bool TrayIcon::Add()
{
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    // After a restart of the shell the old icon is gone: adding again is
    // what the shell expects.
    added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
    if (!added_)
        return false;
    data_.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &data_);
    return true;
}

void TrayIcon::SetTooltip(const std::string& text)
{
    CopyInto(data_.szTip, text);
    data_.uFlags = NIF_TIP | NIF_SHOWTIP;
    if (added_)
        Shell_NotifyIconW(NIM_MODIFY, &data_);
}

void TrayIcon::Notify(const std::string& title, const std::string& text)
{
    CopyInto(data_.szInfoTitle, title);
    CopyInto(data_.szInfo, text);
    data_.dwInfoFlags = NIIF_INFO;
    data_.uFlags = NIF_INFO;
    if (added_)
        Shell_NotifyIconW(NIM_MODIFY, &data_);
}
