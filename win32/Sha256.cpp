/*
 * Computes SHA-256 digests through CNG: construction opens the provider and sizes the work memory,
 * Update feeds bytes, and Final yields the digest and readies the next round. The hash object
 * lives inside object_, so that buffer must outlast it and serves one object at a time.
 */
#include "win32/Sha256.h"

#include "win32/CngStatus.h"

#include <algorithm>
#include <limits>

Sha256::Sha256()
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    CheckCngStatus(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
                   "BCryptOpenAlgorithmProvider(SHA256)");
    // Owned before the next check can throw, because a throwing constructor still destroys its
    // finished members.
    algorithm_.reset(algorithm);
    DWORD objectLength = 0;
    ULONG written = 0;
    CheckCngStatus(BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                                     sizeof objectLength, &written, 0),
                   "BCryptGetProperty(BCRYPT_OBJECT_LENGTH)");
    object_.resize(objectLength);
    Start();
}

// A new hash object in the memory of the last one. Windows 7 has no
// reusable hash objects (BCRYPT_HASH_REUSABLE_FLAG came with Windows 8).
void Sha256::Start()
{
    // The old object must go before its memory is handed to a new one.
    hash_.reset();
    BCRYPT_HASH_HANDLE hash = nullptr;
    CheckCngStatus(BCryptCreateHash(algorithm_.get(), &hash, object_.data(), static_cast<ULONG>(object_.size()),
                                    nullptr, 0, 0),
                   "BCryptCreateHash(SHA256)");
    hash_.reset(hash);
}

void Sha256::Update(const void* data, std::size_t size)
{
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    // One call takes at most a ULONG's worth.
    while (size > 0) {
        // 5368709120 bytes go as 4294967295 and then 1073741825.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
        CheckCngStatus(BCryptHashData(hash_.get(), bytes, piece, 0), "BCryptHashData");
        bytes += piece;
        size -= piece;
    }
}

Sha256Digest Sha256::Final()
{
    Sha256Digest digest;
    CheckCngStatus(BCryptFinishHash(hash_.get(), digest.data(), static_cast<ULONG>(digest.size()), 0),
                   "BCryptFinishHash");
    // A finished CNG hash takes no more data.
    Start();
    return digest;
}
