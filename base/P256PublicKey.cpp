/*
 * Reads P-256 public keys from DER, or from PEM text holding a few of them. The PEM path has
 * ReadPemBlocks decode the armour, then passes each block to the DER reader, which descends
 * through nested DerReader views: the outer sequence, the algorithm with its two identifiers, then
 * the bit string holding the point. Every step reports by a reason string, where empty means
 * success, and the first refusal ends the reading.
 */
#include "base/P256PublicKey.h"

#include "base/DerReader.h"
#include "base/PemBlock.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kObjectIdentifier = 0x06;
constexpr std::uint8_t kBitString = 0x03;
// The uncompressed point's leading byte.
constexpr std::uint8_t kUncompressed = 0x04;

// id-ecPublicKey, 1.2.840.10045.2.1, and prime256v1, 1.2.840.10045.3.1.7,
// as DER writes their contents.
constexpr std::uint8_t kEcPublicKey[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01};
constexpr std::uint8_t kPrime256v1[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};

template <std::size_t N>
bool Holds(const DerReader& element, const std::uint8_t (&expected)[N])
{
    return element.Size() == N && std::equal(expected, expected + N, element.Data());
}

}

std::string ReadP256PublicKeyDer(const std::uint8_t* der, std::size_t size, P256PublicKey& key)
{
    DerReader whole(der, size);
    DerReader info;
    std::string refusal = whole.Last(kSequence, info);
    if (!refusal.empty())
        return "not a public key structure: " + refusal;
    DerReader algorithm;
    DerReader bits;
    refusal = info.Next(kSequence, algorithm);
    if (!refusal.empty())
        return "no algorithm in the public key: " + refusal;
    DerReader algorithmId;
    DerReader curve;
    // The algorithm is checked before the key bits are read, so a key of another kind is refused
    // as such and not for the shape of its bits.
    if (!algorithm.Next(kObjectIdentifier, algorithmId).empty() || !Holds(algorithmId, kEcPublicKey))
        return "not an elliptic curve public key";
    // Explicit curve parameters fail here because they are not an object identifier; EndRefusal
    // also rejects anything following the curve.
    if (!algorithm.Next(kObjectIdentifier, curve).empty() || !Holds(curve, kPrime256v1) ||
        !algorithm.EndRefusal().empty())
        return "not a key on the P-256 curve";
    refusal = info.Last(kBitString, bits);
    if (!refusal.empty())
        return "no public key bits: " + refusal;
    // The bit string's first byte counts its unused bits: none in a point.
    if (bits.Size() < 2 || bits.Data()[0] != 0)
        return "public key bits that are not whole bytes";
    const std::uint8_t* point = bits.Data() + 1;
    if (point[0] != kUncompressed)
        return "not an uncompressed curve point";
    // The size must be 66: the unused-bits count, the 0x04 byte and two coordinates of 32. The
    // copies below rely on this, and key stays untouched until it has passed.
    if (bits.Size() != 2 + key.x.size() + key.y.size())
        return "a curve point of the wrong size";
    std::copy(point + 1, point + 1 + key.x.size(), key.x.begin());
    std::copy(point + 1 + key.x.size(), point + 1 + key.x.size() + key.y.size(), key.y.begin());
    return {};
}

std::string ReadP256PublicKeysPem(const std::string& pem, std::vector<P256PublicKey>& keys)
{
    keys.clear();
    std::vector<std::vector<std::uint8_t>> blocks;
    const std::string refusal = ReadPemBlocks(pem, "PUBLIC KEY", kMaxPublisherKeys, blocks);
    if (!refusal.empty())
        return "not a PEM public key: " + refusal;
    for (const std::vector<std::uint8_t>& der : blocks) {
        P256PublicKey key;
        const std::string unread = ReadP256PublicKeyDer(der.data(), der.size(), key);
        if (!unread.empty()) {
            // Each earlier block added one key, so size plus one is the failing block's number,
            // counted from 1. It has to be taken before the clear, which keeps a caller from
            // getting only some of the keys.
            const std::string which = "key " + std::to_string(keys.size() + 1) + ": ";
            keys.clear();
            return blocks.size() == 1 ? unread : which + unread;
        }
        keys.push_back(key);
    }
    return {};
}
