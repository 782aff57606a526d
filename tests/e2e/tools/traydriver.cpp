// Drives the notification-area program from outside, as the shell would,
// and reads what it shows. One command per run, one line of output per item.
//   traydriver menu              opens the icon's menu; prints its size
//   traydriver choose KEY        presses a mnemonic key in the open menu
//   traydriver click             a click on the notification (as the shell
//                                reports it; Wine's shell reports none)
//   traydriver tips              every tool of every tooltip window, shown or
//                                not: "shown|title|text" (the shell's icon
//                                tooltips and notifications are such tools)
//   traydriver windows           class:title of every visible top-level window
#include "base/UniqueHandle.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// The program's own: its window class and its icon's callback message.
const char* const kTrayClass = "VelmorTray";
const UINT kIconMessage = WM_APP + 1;
const UINT kIconId = 1;

// UTF-8, with line ends as "\\n" so that each item stays on its line.
std::string Narrow(const wchar_t* text)
{
    char buffer[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    std::string line;
    for (const char* c = buffer; *c; ++c) {
        if (*c == '\n')
            line += "\\n";
        else if (*c != '\r')
            line += *c;
    }
    return line;
}

HWND Wait(const char* className, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        HWND window = FindWindowA(className, nullptr);
        if (window && IsWindowVisible(window))
            return window;
        Sleep(50);
    }
    return nullptr;
}

int Menu()
{
    HWND tray = FindWindowA(kTrayClass, nullptr);
    if (!tray)
        return std::printf("error=no tray window\n"), 1;
    PostMessageA(tray, kIconMessage, MAKEWPARAM(500, 700), MAKELPARAM(WM_CONTEXTMENU, kIconId));
    HWND menuWindow = Wait("#32768", 10000);
    if (!menuWindow)
        return std::printf("error=no menu\n"), 1;
    // Its items live in the program's process, where Wine keeps menus: the
    // window is what another process sees of it.
    RECT rect = {};
    GetWindowRect(menuWindow, &rect);
    std::printf("menu=%ldx%ld\n", rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}

int Choose(char key)
{
    HWND menuWindow = Wait("#32768", 10000);
    if (!menuWindow)
        return std::printf("error=no menu\n"), 1;
    PostMessageA(menuWindow, WM_CHAR, static_cast<WPARAM>(key), 0);
    return 0;
}

int Click()
{
    HWND tray = FindWindowA(kTrayClass, nullptr);
    if (!tray)
        return std::printf("error=no tray window\n"), 1;
    PostMessageA(tray, kIconMessage, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, kIconId));
    return 0;
}

// A tooltip's texts live in the process that owns it: they are read through
// memory lent in that process, as its messages take pointers of its own.
void PrintTools(HWND tip)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(tip, &processId);
    UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process)
        return;
    const SIZE_T textChars = 1024;
    struct Block {
        TOOLINFOW tool;
        TTGETTITLE title;
        wchar_t text[textChars];
        wchar_t titleText[textChars];
    };
    auto* remote = static_cast<Block*>(
        VirtualAllocEx(process.get(), nullptr, sizeof(Block), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote)
        return;
    const LRESULT tools = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < tools; ++i) {
        Block local = {};
        local.tool.cbSize = sizeof local.tool;
        local.tool.lpszText = remote->text;
        local.title.dwSize = sizeof local.title;
        local.title.cch = textChars;
        local.title.pszTitle = remote->titleText;
        SIZE_T moved = 0;
        WriteProcessMemory(process.get(), remote, &local, sizeof local, &moved);
        if (!SendMessageW(tip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&remote->tool)))
            continue;
        SendMessageW(tip, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(&remote->title));
        ReadProcessMemory(process.get(), remote, &local, sizeof local, &moved);
        local.text[textChars - 1] = local.titleText[textChars - 1] = L'\0';
        std::printf("%d|%s|%s\n", IsWindowVisible(tip) ? 1 : 0, Narrow(local.titleText).c_str(),
                    Narrow(local.text).c_str());
    }
    VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
}

BOOL CALLBACK PrintTip(HWND window, LPARAM)
{
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "tooltips_class32")
        PrintTools(window);
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    char className[128] = {};
    wchar_t title[512] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextW(window, title, 511);
    std::printf("%s:%s\n", className, Narrow(title).c_str());
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "menu")
        return Menu();
    if (command == "choose" && argc > 2)
        return Choose(argv[2][0]);
    if (command == "click")
        return Click();
    if (command == "tips")
        return EnumWindows(PrintTip, 0), 0;
    if (command == "windows")
        return EnumWindows(PrintWindow, 0), 0;
    std::fprintf(stderr, "usage: traydriver menu|choose KEY|click|tips|windows\n");
    return 2;
}
