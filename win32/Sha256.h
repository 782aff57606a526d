#pragma once

#include "base/Sha256Digest.h"
#include "base/UniqueHandle.h"

#include <cstddef>
#include <vector>

// SHA-256 over data that arrives in pieces (a patch as it downloads), by the
// system's CNG. The provider and the hash object's memory are made once;
// after Final the object starts over, in the same memory, for the next data.
// Throws PlatformError when CNG fails.
class Sha256 {
public:
    Sha256();

    void Update(const void* data, std::size_t size);
    Sha256Digest Final();

private:
    void Start();

    CngAlgorithm algorithm_;
    // The hash object's memory, owned here so that no call allocates.
    std::vector<UCHAR> object_;
    CngHash hash_;
};
