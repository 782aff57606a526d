// Waits for a message box with the given title on the desktop, prints its text
// and presses its OK button. Exits 1 when no such box shows up in time.
//   msgbox TITLE TIMEOUT_MS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Search {
    std::string title;
    HWND found = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    char title[256] = "";
    char className[64] = "";
    GetWindowTextA(window, title, sizeof title);
    GetClassNameA(window, className, sizeof className);
    if (IsWindowVisible(window) && search->title == title && std::string(className) == "#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintText(HWND child, LPARAM)
{
    char className[64] = "";
    char text[1024] = "";
    GetClassNameA(child, className, sizeof className);
    GetWindowTextA(child, text, sizeof text);
    if (std::string(className) == "Static" && text[0])
        std::printf("text=%s\n", text);
    return TRUE;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: msgbox TITLE TIMEOUT_MS\n");
        return 2;
    }
    Search search;
    search.title = argv[1];
    const DWORD timeout = std::strtoul(argv[2], nullptr, 10);
    const DWORD start = GetTickCount();
    while (!search.found) {
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            break;
        if (GetTickCount() - start > timeout)
            return 1;
        Sleep(50);
    }
    EnumChildWindows(search.found, PrintText, 0);
    std::fflush(stdout);
    PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}
