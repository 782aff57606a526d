#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// An ECDSA signature on P-256 as the system's verifier takes it: r and s as
// 32 big-endian bytes each, left-padded with zeros.
struct EcdsaP256Signature {
    std::array<std::uint8_t, 32> r{};
    std::array<std::uint8_t, 32> s{};
};

// Reads the DER form that openssl writes (a SEQUENCE of two positive
// INTEGERs in their shortest form, nothing after it); a value of more than
// 32 significant bytes, or zero, is refused. The reason for a refusal, empty
// when signature is filled.
std::string ReadEcdsaP256SignatureDer(const std::uint8_t* der, std::size_t size, EcdsaP256Signature& signature);
