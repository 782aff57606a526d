#include "configurator/win/MessageLoop.h"

#include "configurator/win/Form.h"

namespace {

bool IsOurForm(HWND window)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, Form::kWindowClass) == 0;
}

}  // namespace

void MessageLoop::Dispatch(MSG& message)
{
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && IsOurForm(root) && IsDialogMessageA(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

int MessageLoop::Run()
{
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

bool MessageLoop::RunWhile(const bool& running)
{
    MSG message;
    BOOL got = TRUE;
    while (running && (got = GetMessageA(&message, nullptr, 0, 0)) > 0)
        Dispatch(message);
    if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}

bool MessageLoop::ProcessPending()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        Dispatch(message);
    }
    return true;
}
