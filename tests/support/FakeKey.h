#pragma once

#include "base/PlatformError.h"
#include "service/core/PublisherSignature.h"
#include "tests/support/DemoGame.h"

#include <string>

// The publisher's key: it verifies only what DemoGame::Signed signed, or
// refuses to be used.
class FakeKey : public PublisherSignature {
public:
    bool Verify(const std::string& message, const std::string& derSignature) override;
    std::string refusal;
};
