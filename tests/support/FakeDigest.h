#pragma once

#include "service/core/PatchDigest.h"
#include "tests/support/DemoGame.h"

#include <string>

// The patch's digest as DemoGame::DigestOf makes it.
class FakeDigest : public PatchDigest {
public:
    void Update(const char* data, std::size_t size) override { bytes_.append(data, size); }
    std::string Final() override;

private:
    std::string bytes_;
};
