#pragma once

#include <cstdint>

// The few process facts the log line needs, one implementation per platform.
namespace SystemInfo {
// Milliseconds since the computer started, as the 32-bit system counter.
std::uint32_t TickCount();
// Milliseconds on a clock that never goes back, for durations and rates.
std::uint64_t SteadyMs();
unsigned long ProcessId();
unsigned long ThreadId();
}
