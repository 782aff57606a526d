/*
 * Loads the publisher's P-256 key and checks signatures with it. Installed yields null, an object
 * with a verifier, or one that holds just the reason its key was refused; Verify throws that
 * reason.
 */
#include "service/win/WinPublisherSignature.h"

#include "base/EcdsaP256Signature.h"
#include "base/PlatformError.h"
#include "win32/P256PublicKeyFile.h"

#include <windows.h>

#include <cstdint>

std::unique_ptr<WinPublisherSignature> WinPublisherSignature::Installed(const std::string& fullPath)
{
    // Only a missing file or path means no key; after another error the key is still read, and a
    // PlatformError from that becomes the refusal.
    if (GetFileAttributesA(fullPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return nullptr;
    }
    std::unique_ptr<WinPublisherSignature> key(new WinPublisherSignature);
    try {
        key->verifier_.reset(new EcdsaP256Verifier(ReadP256PublicKeyFile(fullPath)));
    } catch (const PlatformError& error) {
        key->refusal_ = std::string("the publisher's key cannot be used: ") + error.what();
    }
    return key;
}

bool WinPublisherSignature::Verify(const std::string& message, const std::string& derSignature)
{
    if (!verifier_)
        throw PlatformError(refusal_);
    EcdsaP256Signature signature;
    const std::string refusal = ReadEcdsaP256SignatureDer(reinterpret_cast<const std::uint8_t*>(derSignature.data()),
                                                          derSignature.size(), signature);
    // A malformed signature throws instead of returning false.
    if (!refusal.empty())
        throw PlatformError("it is not an ECDSA signature as openssl writes it: " + refusal);
    return verifier_->Verify(message.data(), message.size(), signature);
}
