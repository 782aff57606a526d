#include "configurator/win/WinPublisherKey.h"

#include "win32/EcdsaP256Verifier.h"
#include "win32/P256PublicKeyFile.h"

#include <windows.h>

WinPublisherKey::WinPublisherKey(const std::string& fileName) : fileName_(fileName) {}

// Only a file that is not there counts as no key: one that cannot be looked
// at must not let unsigned definitions through.
bool WinPublisherKey::Installed()
{
    if (GetFileAttributesA(fileName_.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool WinPublisherKey::Verifies(const std::string& message, const EcdsaP256Signature& signature)
{
    const EcdsaP256Verifier verifier(ReadP256PublicKeyFile(fileName_));
    return verifier.Verify(message.data(), message.size(), signature);
}
