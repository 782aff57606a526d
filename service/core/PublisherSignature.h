#pragma once

#include <string>

// The publisher's key, when the administrator installed one: only bytes it
// signed are applied.
class PublisherSignature {
public:
    virtual ~PublisherSignature() = default;
    // True when derSignature (as openssl writes it) signs exactly message,
    // false when it does not. Throws PlatformError when it cannot be
    // checked (a key that cannot be used, a signature that does not read).
    virtual bool Verify(const std::string& message, const std::string& derSignature) = 0;
};
