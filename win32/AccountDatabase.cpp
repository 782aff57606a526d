#include "win32/AccountDatabase.h"

#include "base/UniqueHandle.h"

#include <windows.h>
#include <sddl.h>

AccountLookup LookupAccount(const std::string& sid)
{
    AccountLookup account;
    PSID binary = nullptr;
    if (!ConvertStringSidToSidA(sid.c_str(), &binary))
        return account;
    const LocalMemory owned(binary);
    // Account and domain names have at most 256 characters.
    char name[257] = {};
    char domain[257] = {};
    DWORD nameLength = sizeof name;
    DWORD domainLength = sizeof domain;
    SID_NAME_USE use;
    if (!LookupAccountSidA(nullptr, binary, name, &nameLength, domain, &domainLength, &use))
        return account;
    account.found = true;
    account.name = name;
    account.domain = domain;
    return account;
}
