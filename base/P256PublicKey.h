#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// The same key from the text of a PEM "PUBLIC KEY" file, as openssl writes it.
std::string ReadP256PublicKeyPem(const std::string& pem, P256PublicKey& key);
