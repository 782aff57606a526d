#pragma once

#include <cstddef>
#include <string>

// Bytes in an order that shows a shifted, repeated or doubled piece: the
// contents of a patch in the tests.
std::string PatchBytes(std::size_t size);
