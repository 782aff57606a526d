#pragma once

#include <cstddef>
#include <string>

// The SHA-256 of a patch, taken piece by piece as its bytes arrive, so that
// a signed feed's digest is checked without reading the file again.
class PatchDigest {
public:
    virtual ~PatchDigest() = default;
    virtual void Update(const char* data, std::size_t size) = 0;
    // 64 lower-case hex digits of what came since the start, or since the
    // last Final: after it the digest starts over.
    virtual std::string Final() = 0;
};
