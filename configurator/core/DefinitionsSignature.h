#pragma once

#include "configurator/core/PublisherKey.h"
#include "configurator/core/WebClient.h"

#include <string>

// Whether downloaded definitions may take the previous ones' place: with a
// publisher's key installed, only when the signature that lies beside them
// on the server (their address and ".sig") verifies over the very bytes
// received; without one, always.
class DefinitionsSignature {
public:
    // A DER signature on P-256 takes at most 72 bytes: more is not one.
    static constexpr long long kMaxSignatureBytes = 1024;

    DefinitionsSignature(WebClient& http, PublisherKey& key);

    // Empty when the definitions may be kept; otherwise why not, naming the
    // signature. signature gets the signature that verified, to be kept
    // beside the definitions (the service checks it again before it uses
    // them); empty without a key.
    std::string Refusal(const std::string& definitionsUrl, const std::string& definitions, std::string& signature);

private:
    WebClient& http_;
    PublisherKey& key_;
};
