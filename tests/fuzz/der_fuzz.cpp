// Feeds the same bytes to the readers of a P-256 public key (as DER and as
// PEM text) and of a DER ECDSA signature. Beside crashes, hangs and undefined
// behaviour, a finding is anything read that strict DER would not write that
// way: a signature whose values, written back in their shortest form, are not
// the input bytes, or a zero value; a key whose input is not the one
// SubjectPublicKeyInfo layout of an uncompressed P-256 point.
#include "base/EcdsaP256Signature.h"
#include "base/P256PublicKey.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// A positive INTEGER in its shortest DER form.
std::vector<std::uint8_t> Integer(const std::array<std::uint8_t, 32>& value)
{
    auto first = std::find_if(value.begin(), value.end(), [](std::uint8_t b) { return b != 0; });
    std::vector<std::uint8_t> contents(first, value.end());
    if (contents.empty() || (contents.front() & 0x80))
        contents.insert(contents.begin(), 0);
    std::vector<std::uint8_t> element = {0x02, static_cast<std::uint8_t>(contents.size())};
    element.insert(element.end(), contents.begin(), contents.end());
    return element;
}

void CheckSignature(const std::uint8_t* data, std::size_t size)
{
    EcdsaP256Signature signature;
    if (!ReadEcdsaP256SignatureDer(data, size, signature).empty())
        return;
    const std::array<std::uint8_t, 32> zero{};
    if (signature.r == zero || signature.s == zero)
        Fail("a signature value of zero was read");
    std::vector<std::uint8_t> contents = Integer(signature.r);
    const std::vector<std::uint8_t> s = Integer(signature.s);
    contents.insert(contents.end(), s.begin(), s.end());
    std::vector<std::uint8_t> written = {0x30, static_cast<std::uint8_t>(contents.size())};
    written.insert(written.end(), contents.begin(), contents.end());
    if (!std::equal(written.begin(), written.end(), data, data + size))
        Fail("a signature was read from bytes that are not its shortest DER form");
}

void CheckKey(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kHead[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce,
                                         0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d,
                                         0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};
    P256PublicKey key;
    if (!ReadP256PublicKeyDer(data, size, key).empty())
        return;
    std::vector<std::uint8_t> written(kHead, kHead + sizeof kHead);
    written.insert(written.end(), key.x.begin(), key.x.end());
    written.insert(written.end(), key.y.begin(), key.y.end());
    if (!std::equal(written.begin(), written.end(), data, data + size))
        Fail("a key was read from bytes other than its one DER form");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckSignature(data, size);
    CheckKey(data, size);
    std::vector<P256PublicKey> keys;
    ReadP256PublicKeysPem(std::string(reinterpret_cast<const char*>(data), size), keys);
    return 0;
}
