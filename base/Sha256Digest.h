#pragma once

#include <array>
#include <cstdint>
#include <string>

// A SHA-256 digest, as a feed names a patch's by 64 hex digits.
using Sha256Digest = std::array<std::uint8_t, 32>;

// Reads exactly 64 hex digits, in either case, nothing around them. False,
// with digest unchanged, for anything else.
bool ReadSha256Hex(const std::string& text, Sha256Digest& digest);

// The digest as 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);
