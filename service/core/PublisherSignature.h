#pragma once

#include <functional>
#include <memory>
#include <string>

// The publisher's key, when the administrator installed one: only bytes it
// signed are applied.
class PublisherSignature {
public:
    // A DER signature on P-256 takes at most 72 bytes: a bound far above it
    // keeps a server from sending more.
    static constexpr long long kMaxSignatureBytes = 1024;

    virtual ~PublisherSignature() = default;
    // True when derSignature (as openssl writes it) signs exactly message,
    // false when it does not. Throws PlatformError when it cannot be
    // checked (a key that cannot be used, a signature that does not read).
    virtual bool Verify(const std::string& message, const std::string& derSignature) = 0;
};

// Reads the key as it is installed now: null when there is none.
using PublisherKeyReader = std::function<std::unique_ptr<PublisherSignature>()>;
