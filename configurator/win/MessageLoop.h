#pragma once

#include <windows.h>

// The thread's message loops, each with keyboard navigation inside our forms.
class MessageLoop {
public:
    // Until the quit message; returns its exit code.
    static int Run();
    // While running stays true (a modal form's loop); false when the quit
    // message came, which stays queued for the outer loop.
    static bool RunWhile(const bool& running);
    // Handles every waiting message, then returns; false when the quit
    // message came, which stays queued.
    static bool ProcessPending();

private:
    static void Dispatch(MSG& message);
};
