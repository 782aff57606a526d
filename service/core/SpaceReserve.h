#pragma once

#include <cstdint>
#include <string>

// What a patch download must leave free on the volume it is written to:
// the launcher unpacks and applies the patch on the same volume, often the
// system's, where Windows needs room for its page file, its own updates and
// every service's logs. A gibibyte covers these for any patch we ship while
// refusing only on a volume that is nearly full anyway.
constexpr std::int64_t kSpaceReserve = std::int64_t(1) << 30;

// Why a patch of total bytes, held of which lie in its temporary file
// already, may not be written onto a volume with freeBytes free: it would
// leave less than the reserve. Empty when it may.
std::string SpaceRefusal(std::int64_t total, std::int64_t held, std::int64_t freeBytes);
