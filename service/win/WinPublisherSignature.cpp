#include "service/win/WinPublisherSignature.h"

#include "base/EcdsaP256Signature.h"
#include "base/PlatformError.h"
#include "base/ProgramDir.h"
#include "win32/PublisherKeyLook.h"
#include "win32/PublisherKeyRecord.h"

#include <cstdint>

std::unique_ptr<WinPublisherSignature> WinPublisherSignature::Installed(const std::string& fullPath,
                                                                       bool installRecorded)
{
    const InstalledPublisherKey installed = LookAtPublisherKey(fullPath, installRecorded);
    if (installed.Decision() == InstalledPublisherKey::Outcome::None)
        return nullptr;
    std::unique_ptr<WinPublisherSignature> key(new WinPublisherSignature);
    if (installed.Decision() == InstalledPublisherKey::Outcome::RefuseAll) {
        key->refusal_ = installed.Refusal();
        return key;
    }
    try {
        key->keys_.reset(new PublisherKeys(fullPath));
    } catch (const PlatformError& error) {
        key->refusal_ = std::string("the publisher's key cannot be used: ") + error.what();
    }
    return key;
}

std::unique_ptr<WinPublisherSignature> WinPublisherSignature::OfProgram()
{
    return Installed(JoinPath(ProgramDir, "publisher.pem"), PublisherKeyRecorded());
}

bool WinPublisherSignature::Verify(const std::string& message, const std::string& derSignature)
{
    if (!keys_)
        throw PlatformError(refusal_);
    EcdsaP256Signature signature;
    const std::string refusal = ReadEcdsaP256SignatureDer(reinterpret_cast<const std::uint8_t*>(derSignature.data()),
                                                          derSignature.size(), signature);
    if (!refusal.empty())
        throw PlatformError("it is not an ECDSA signature as openssl writes it: " + refusal);
    return keys_->Verify(message.data(), message.size(), signature);
}
