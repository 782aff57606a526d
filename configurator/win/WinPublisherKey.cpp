#include "configurator/win/WinPublisherKey.h"

#include "win32/PublisherKeyLook.h"
#include "win32/PublisherKeyRecord.h"
#include "win32/PublisherKeys.h"

WinPublisherKey::WinPublisherKey(const std::string& fileName) : fileName_(fileName) {}

// A key the setup program installed that has gone since counts too: Verifies
// then fails, naming the file.
bool WinPublisherKey::Installed()
{
    return LookAtPublisherKey(fileName_, PublisherKeyRecorded()).Decision() != InstalledPublisherKey::Outcome::None;
}

bool WinPublisherKey::Verifies(const std::string& message, const EcdsaP256Signature& signature)
{
    return PublisherKeys(fileName_).Verify(message.data(), message.size(), signature);
}
