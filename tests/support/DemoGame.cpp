/*
 * Builds the sample game's texts and bytes as pure functions of their arguments, so a test can
 * compute an expected value again.
 */
#include "tests/support/DemoGame.h"

#include "tests/support/PatchBytes.h"

#include <cstdio>
#include <functional>

namespace DemoGame {

std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string Reissued(std::size_t size)
{
    std::string bytes = PatchBytes(size);
    // XOR with a nonzero value changes every byte.
    for (char& c : bytes)
        c = static_cast<char>(c ^ 0x5A);
    return bytes;
}

std::string ConfigAt(const std::string& version)
{
    return "<info><client_ver>" + version + "</client_ver></info>";
}

std::string Signed(const std::string& message)
{
    return "signature " + std::to_string(std::hash<std::string>()(message));
}

std::string DigestOf(const std::string& bytes)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(std::hash<std::string>()(bytes)));
    // 16 hex digits and 48 zeros make 64 characters, as long as a SHA-256 in hex.
    return hex + std::string(48, '0');
}

}
