/*
 * Forwards each query to one Windows call. GetTickCount wraps after about 49.7 days, so durations
 * need SteadyMs.
 */
#include "base/SystemInfo.h"

#include <windows.h>

std::uint32_t SystemInfo::TickCount()
{
    return GetTickCount();
}

std::uint64_t SystemInfo::SteadyMs()
{
    return GetTickCount64();
}

unsigned long SystemInfo::ProcessId()
{
    return GetCurrentProcessId();
}

unsigned long SystemInfo::ThreadId()
{
    return GetCurrentThreadId();
}
