#pragma once

#include <cstdint>
#include <string>

// The longest wait a server may ask for: a day. A server that asks for more
// (or is broken) must not silence a game's updates for good.
constexpr std::int64_t kMaxRetryAfterSeconds = 24 * 60 * 60;

// The seconds from now (a Unix time) that a Retry-After value asks the
// client to wait: delta-seconds, or an HTTP date in any of its three forms
// (IMF-fixdate, RFC 850, asctime). A date already past asks for 0, anything
// beyond the longest wait for the longest. -1 when the value is neither.
std::int64_t RetryAfterSeconds(const std::string& value, std::int64_t now);
