#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A point on the NIST P-256 curve (prime256v1): a publisher's ECDSA public
// key, X and Y as 32 big-endian bytes each.
struct P256PublicKey {
    std::array<std::uint8_t, 32> x{};
    std::array<std::uint8_t, 32> y{};
};

// Reads a DER SubjectPublicKeyInfo that holds an EC key on prime256v1 as an
// uncompressed point; anything else (another algorithm or curve, explicit
// curve parameters, a compressed point, bytes after the structure) is
// refused. The reason for a refusal, empty when key is filled.
std::string ReadP256PublicKeyDer(const std::uint8_t* der, std::size_t size, P256PublicKey& key);

// A publisher ships a new key beside the old one before it signs with the
// new one, and drops the old one later: a key file holds one key or two.
constexpr std::size_t kMaxPublisherKeys = 2;

// The keys from the text of a PEM "PUBLIC KEY" file, as openssl writes it,
// one or kMaxPublisherKeys blocks in a row. The reason for a refusal (more
// blocks, one that is not a P-256 key), empty when keys holds them all.
std::string ReadP256PublicKeysPem(const std::string& pem, std::vector<P256PublicKey>& keys);
