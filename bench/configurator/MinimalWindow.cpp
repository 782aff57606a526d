// The peer of the configurator's start-up benchmark: the least a Win32
// program does to show a window with one control, painted before the message
// loop starts as the configurator paints its own.
// Built with WITH_CONFIGURATOR_IMPORTS (and the configurator's manifest) it
// also loads what the configurator loads before its first window: the common
// controls with visual styles, the shell and WinHTTP. It then tells the
// platform's share of the start-up from the configurator's own.

#include <windows.h>
#ifdef WITH_CONFIGURATOR_IMPORTS
#include <commctrl.h>
#include <shlobj.h>
#include <winhttp.h>
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
#ifdef WITH_CONFIGURATOR_IMPORTS
    if (!IsUserAnAdmin())
        return 1;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HINTERNET session = WinHttpOpen(L"peer", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
#endif
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "VelmorBenchWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "VelmorBenchWindow", "Velmor bench window",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 454, 278,
                                  nullptr, nullptr, instance, nullptr);
    CreateWindowExA(0, "BUTTON", "Start", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 18, 24, 78, 25, window, nullptr,
                    instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
#ifdef WITH_CONFIGURATOR_IMPORTS
    WinHttpCloseHandle(session);
#endif
    return 0;
}
