/*
 * Takes both clocks from steady_clock, which changes to the system time don't move.
 */
#include "base/SystemInfo.h"

#include <chrono>
#include <sys/syscall.h>
#include <unistd.h>

std::uint32_t SystemInfo::TickCount()
{
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<std::uint32_t>(SteadyMs());
}

std::uint64_t SystemInfo::SteadyMs()
{
    auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

unsigned long SystemInfo::ProcessId()
{
    return static_cast<unsigned long>(getpid());
}

unsigned long SystemInfo::ThreadId()
{
    return static_cast<unsigned long>(syscall(SYS_gettid));
}
