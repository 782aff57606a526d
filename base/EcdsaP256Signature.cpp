/*
 * Unwraps the outer SEQUENCE, then reads r and s from it in that order, turning each
 * variable-length INTEGER into a fixed 32-byte field. The first refusal stops the reading and is
 * passed up with a prefix that tells which layer failed.
 */
#include "base/EcdsaP256Signature.h"

#include "base/DerReader.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kInteger = 0x02;

// One INTEGER into its 32 bytes. DER writes a positive value with one zero
// byte in front only when its first byte has the high bit set.
std::string ReadValue(DerReader& sequence, const char* name, std::array<std::uint8_t, 32>& value)
{
    DerReader integer;
    const std::string refusal = sequence.Next(kInteger, integer);
    if (!refusal.empty())
        return std::string("no ") + name + ": " + refusal;
    const std::uint8_t* bytes = integer.Data();
    std::size_t size = integer.Size();
    if (size == 0)
        return std::string("an empty ") + name;
    if (bytes[0] & 0x80)
        return std::string("a negative ") + name;
    // The sign byte goes before the size check: 00 followed by 32 bytes starting with 80 is 33
    // bytes long, yet a valid 32-byte value.
    if (size > 1 && bytes[0] == 0) {
        if (!(bytes[1] & 0x80))
            return std::string("a ") + name + " not in its shortest form";
        ++bytes;
        --size;
    }
    if (size > value.size())
        return std::string("a ") + name + " longer than 32 bytes";
    if (size == 1 && bytes[0] == 0)
        return std::string("a ") + name + " of zero";
    // Aligned to the right: a 30-byte value fills positions 2 to 31 and leaves two leading zeros.
    value.fill(0);
    std::copy(bytes, bytes + size, value.end() - size);
    return {};
}

}

std::string ReadEcdsaP256SignatureDer(const std::uint8_t* der, std::size_t size, EcdsaP256Signature& signature)
{
    DerReader whole(der, size);
    DerReader sequence;
    std::string refusal = whole.Last(kSequence, sequence);
    if (!refusal.empty())
        return "not a signature structure: " + refusal;
    // Filled apart from the caller's signature, which stays unchanged if s or the end check is
    // refused.
    EcdsaP256Signature read;
    refusal = ReadValue(sequence, "r", read.r);
    if (refusal.empty())
        refusal = ReadValue(sequence, "s", read.s);
    if (refusal.empty())
        refusal = sequence.EndRefusal();
    if (!refusal.empty())
        return "not an ECDSA signature: " + refusal;
    signature = read;
    return {};
}
