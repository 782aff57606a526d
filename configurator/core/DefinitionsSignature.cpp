/*
 * Decides whether downloaded definitions may be kept: fetches the signature beside them, reads its
 * DER form and verifies it over the definitions' bytes. Each step that fails returns its own
 * reason, which stops the caller from replacing files.
 */
#include "configurator/core/DefinitionsSignature.h"

#include "base/PlatformError.h"
#include "configurator/core/BoundedTextSink.h"

#include <cstdint>

DefinitionsSignature::DefinitionsSignature(WebClient& http, PublisherKey& key) : http_(http), key_(key) {}

std::string DefinitionsSignature::Refusal(const std::string& definitionsUrl, const std::string& definitions,
                                          std::string& kept)
{
    // Cleared first, so that a refusal or a missing key leaves the caller no signature from an
    // earlier call.
    kept.clear();
    if (!key_.Installed())
        return std::string();
    BoundedTextSink der(kMaxSignatureBytes);
    try {
        http_.Get(definitionsUrl + ".sig", der);
    } catch (const std::exception& error) {
        return std::string("the definitions' signature could not be fetched: ") + error.what();
    }
    EcdsaP256Signature signature;
    const std::string unreadable = ReadEcdsaP256SignatureDer(
        reinterpret_cast<const std::uint8_t*>(der.Text().data()), der.Text().size(), signature);
    if (!unreadable.empty())
        return "the definitions' signature cannot be read: " + unreadable;
    // A key that cannot be used throws instead of returning false, and refuses the definitions
    // just the same.
    try {
        if (!key_.Verifies(definitions, signature))
            return "the definitions' signature does not verify with the publisher's key";
    } catch (const PlatformError& error) {
        return std::string("the definitions' signature cannot be checked: ") + error.what();
    }
    kept = der.Text();
    return std::string();
}
