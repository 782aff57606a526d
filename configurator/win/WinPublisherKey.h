#pragma once

#include "configurator/core/PublisherKey.h"

#include <string>

// The publisher's key file in the program folder, read afresh at each check
// and verified through the system's CNG.
class WinPublisherKey : public PublisherKey {
public:
    explicit WinPublisherKey(const std::string& fileName);

    bool Installed() override;
    bool Verifies(const std::string& message, const EcdsaP256Signature& signature) override;

private:
    std::string fileName_;
};
