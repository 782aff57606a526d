#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes written as hex digits in a test's table; spaces between them are
// skipped. Throws std::invalid_argument on anything else, so that a typing
// slip in a table fails the test instead of testing other bytes.
std::vector<std::uint8_t> HexBytes(const std::string& hex);
