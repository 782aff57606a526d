#pragma once

#include "base/EcdsaP256Signature.h"
#include "base/P256PublicKey.h"
#include "base/UniqueHandle.h"

#include <cstddef>

// Checks ECDSA P-256 signatures over SHA-256 by one publisher's public key,
// through the system's CNG: the programs carry no cryptographic code.
class EcdsaP256Verifier {
public:
    // Throws PlatformError when CNG refuses the key (a point not on the
    // curve, say).
    explicit EcdsaP256Verifier(const P256PublicKey& key);

    // True when signature signs exactly these bytes, false when it does not;
    // throws PlatformError for any other failure of CNG.
    bool Verify(const void* message, std::size_t size, const EcdsaP256Signature& signature) const;

private:
    CngAlgorithm algorithm_;
    CngKey key_;
};
