// A stand-in process for the helper tests:
//   probe wait MS        stays up for MS milliseconds
//   probe windows N      shows N top-level windows, ends when all are closed
//   probe exit CODE      ends at once with CODE
//   probe write FILE     writes "X" into FILE's 11th byte, sharing everything;
//                        ends with 0 when it could, 1 when the file was refused
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

int openWindows = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && --openWindows == 0)
        PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

int ShowWindows(int count)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VelmorProbeWindow";
    RegisterClassA(&windowClass);
    for (int i = 0; i < count; ++i) {
        // Hidden windows count as well: the close request goes to every one.
        const DWORD style = i == 0 ? WS_OVERLAPPEDWINDOW | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
        if (CreateWindowA("VelmorProbeWindow", "probe", style, 0, 0, 100, 100, nullptr, nullptr,
                          windowClass.hInstance, nullptr))
            ++openWindows;
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return openWindows == 0 ? 0 : 3;
}

// Another program that writes into a file it finds, as a player might.
int WriteInto(const char* file)
{
    const HANDLE handle = CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 1;
    OVERLAPPED at = {};
    at.Offset = 10;
    DWORD written = 0;
    const BOOL done = WriteFile(handle, "X", 1, &written, &at);
    CloseHandle(handle);
    return done && written == 1 ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    if (std::strcmp(argv[1], "write") == 0)
        return WriteInto(argv[2]);
    const int value = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "wait") == 0) {
        Sleep(static_cast<DWORD>(value));
        return 0;
    }
    if (std::strcmp(argv[1], "windows") == 0)
        return ShowWindows(value);
    if (std::strcmp(argv[1], "exit") == 0)
        return value;
    return 2;
}
