#pragma once

#include "base/EcdsaP256Signature.h"

#include <string>

// The publisher's public key that an administrator may install beside the
// programs. With it, the configurator keeps only definitions the publisher
// signed; without it, any it receives, as before keys existed.
class PublisherKey {
public:
    // Its file in the program folder.
    static constexpr const char* kFileName = "publisher.pem";

    virtual ~PublisherKey() = default;
    // False only when no key is installed (InstalledPublisherKey's None): a
    // file that is there but unreadable counts as installed, and so does one
    // the setup program installed that has gone since; Verifies then throws.
    virtual bool Installed() = 0;
    // True when signature signs exactly these bytes with the key, false when
    // it does not. Throws PlatformError with the reason when the key cannot
    // be used (unreadable, not a P-256 public key, refused by the system).
    virtual bool Verifies(const std::string& message, const EcdsaP256Signature& signature) = 0;
};
