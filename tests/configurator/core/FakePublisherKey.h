#pragma once

#include "base/PlatformError.h"
#include "configurator/core/PublisherKey.h"

#include <string>

// A key that verifies exactly one signature over exactly one message. Not
// installed unless told; unusable (Verifies throws) when unusable is set.
class FakePublisherKey : public PublisherKey {
public:
    bool installed = false;
    std::string unusable;
    std::string signedMessage;
    EcdsaP256Signature signature;

    bool Installed() override { return installed; }
    bool Verifies(const std::string& message, const EcdsaP256Signature& given) override
    {
        if (!unusable.empty())
            throw PlatformError(unusable);
        return message == signedMessage && given.r == signature.r && given.s == signature.s;
    }
};
