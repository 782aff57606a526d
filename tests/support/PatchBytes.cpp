/*
 * The fixed seed makes results repeatable, and a shorter one is a prefix of a longer.
 */
#include "tests/support/PatchBytes.h"

std::string PatchBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return bytes;
}
