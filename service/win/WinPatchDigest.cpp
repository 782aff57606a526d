/*
 * Hashes a patch piece by piece and returns the digest as hex text.
 */
#include "service/win/WinPatchDigest.h"

#include "base/Sha256Digest.h"

void WinPatchDigest::Update(const char* data, std::size_t size)
{
    sha256_.Update(data, size);
}

std::string WinPatchDigest::Final()
{
    return Sha256Hex(sha256_.Final());
}
