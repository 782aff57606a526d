/*
 * Checks signatures with CNG in two stages: the constructor imports the public point as a key,
 * then Verify hashes a message and hands CNG the digest with the signature. The handles stay in
 * members, so one object serves many calls. A signature that does not match gives false, while
 * other failures throw through CheckCngStatus.
 */
#include "win32/EcdsaP256Verifier.h"

#include "win32/CngStatus.h"
#include "win32/Sha256.h"

#include <algorithm>
#include <array>

namespace {

// STATUS_INVALID_SIGNATURE; ntstatus.h clashes with windows.h.
constexpr NTSTATUS kInvalidSignature = static_cast<NTSTATUS>(0xC000A000L);

}

EcdsaP256Verifier::EcdsaP256Verifier(const P256PublicKey& key)
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    CheckCngStatus(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0),
                   "BCryptOpenAlgorithmProvider(ECDSA_P256)");
    // Handed to the member before the import below can throw.
    algorithm_.reset(algorithm);
    // The blob's header, then X and Y.
    std::array<UCHAR, sizeof(BCRYPT_ECCKEY_BLOB) + 64> blob{};
    BCRYPT_ECCKEY_BLOB header;
    header.dwMagic = BCRYPT_ECDSA_PUBLIC_P256_MAGIC;
    // The length of one coordinate, 32 bytes, not of X and Y together.
    header.cbKey = static_cast<ULONG>(key.x.size());
    std::copy_n(reinterpret_cast<const UCHAR*>(&header), sizeof header, blob.begin());
    std::copy(key.x.begin(), key.x.end(), blob.begin() + sizeof header);
    std::copy(key.y.begin(), key.y.end(), blob.begin() + sizeof header + key.x.size());
    BCRYPT_KEY_HANDLE imported = nullptr;
    CheckCngStatus(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &imported, blob.data(),
                                       static_cast<ULONG>(blob.size()), 0),
                   "BCryptImportKeyPair(ECCPUBLIC_BLOB)");
    key_.reset(imported);
}

bool EcdsaP256Verifier::Verify(const void* message, std::size_t size, const EcdsaP256Signature& signature) const
{
    Sha256 hash;
    hash.Update(message, size);
    Sha256Digest digest = hash.Final();
    // CNG expects r and s side by side, 32 bytes each, without DER encoding.
    std::array<UCHAR, 64> rs;
    std::copy(signature.r.begin(), signature.r.end(), rs.begin());
    std::copy(signature.s.begin(), signature.s.end(), rs.begin() + signature.r.size());
    const NTSTATUS status = BCryptVerifySignature(key_.get(), nullptr, digest.data(), static_cast<ULONG>(digest.size()),
                                                  rs.data(), static_cast<ULONG>(rs.size()), 0);
    // Tested first, because this status is negative and CheckCngStatus would throw for it.
    if (status == kInvalidSignature)
        return false;
    CheckCngStatus(status, "BCryptVerifySignature");
    return true;
}
