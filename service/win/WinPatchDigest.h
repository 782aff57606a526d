#pragma once

#include "service/core/PatchDigest.h"
#include "win32/Sha256.h"

// A patch's SHA-256 by the system's CNG; each piece goes straight to it.
class WinPatchDigest : public PatchDigest {
public:
    void Update(const char* data, std::size_t size) override;
    std::string Final() override;

private:
    Sha256 sha256_;
};
