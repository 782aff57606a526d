/*
 * Makes one verifier per key in the file and tries them in file order until one accepts the
 * signature.
 */
#include "win32/PublisherKeys.h"

#include "win32/P256PublicKeyFile.h"

PublisherKeys::PublisherKeys(const std::string& fileName)
{
    for (const P256PublicKey& key : ReadP256PublicKeyFile(fileName))
        verifiers_.emplace_back(new EcdsaP256Verifier(key));
}

bool PublisherKeys::Verify(const void* message, std::size_t size, const EcdsaP256Signature& signature) const
{
    // An exception from one verifier ends the loop, leaving later keys untried.
    for (const std::unique_ptr<EcdsaP256Verifier>& verifier : verifiers_)
        if (verifier->Verify(message, size, signature))
            return true;
    return false;
}
