#pragma once

#include "base/EcdsaP256Signature.h"
#include "win32/EcdsaP256Verifier.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The publisher's keys from its key file: one, or two while the publisher
// rolls from an old key to a new one (the new one shipped beside the old,
// then signing with the new, then the old dropped). A signature holds when
// either key made it.
class PublisherKeys {
public:
    // Throws PlatformError with the reason when the file is missing, cannot
    // be read, holds no key or more than two, or CNG refuses one.
    explicit PublisherKeys(const std::string& fileName);

    // True when one of the keys signed exactly these bytes; throws
    // PlatformError for any other failure of CNG.
    bool Verify(const void* message, std::size_t size, const EcdsaP256Signature& signature) const;

private:
    std::vector<std::unique_ptr<EcdsaP256Verifier>> verifiers_;
};
