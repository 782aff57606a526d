#include "service/core/Thread.h"

#include "service/core/ExceptionText.h"

Thread::~Thread()
{
    WaitFor();
}

void Thread::Start()
{
    thread_ = std::thread(&Thread::Run, this);
}

void Thread::WaitFor()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void Thread::Run() noexcept
{
    // An exception ends the body only; whoever waits on DoTerminate's signal
    // must never be left waiting, and the log must say why the work ended.
    try {
        Execute();
    } catch (...) {
        LOG_EXCEPTION("Thread::Run", "The thread's work ended by an exception: ");
    }
    try {
        DoTerminate();
    } catch (...) {
    }
}
