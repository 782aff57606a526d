#include "configurator/win/WinPublisherKey.h"

#include "win32/PublisherKeyRecord.h"
#include "win32/PublisherKeys.h"

#include <windows.h>

WinPublisherKey::WinPublisherKey(const std::string& fileName) : fileName_(fileName) {}

// Only a file that is not there counts as no key: one that cannot be looked
// at must not let unsigned definitions through, nor one that the setup
// program installed and that has gone since (Verifies then fails, naming the
// file).
bool WinPublisherKey::Installed()
{
    if (GetFileAttributesA(fileName_.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) || PublisherKeyRecorded();
}

bool WinPublisherKey::Verifies(const std::string& message, const EcdsaP256Signature& signature)
{
    return PublisherKeys(fileName_).Verify(message.data(), message.size(), signature);
}
