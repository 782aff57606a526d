#include "win32/FileSecurity.h"

#include "base/PlatformError.h"
#include "base/SecurityDescriptorText.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace {

struct LocalDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The owner counts as well as the access list, because an owner may rewrite that list.
const SECURITY_INFORMATION kWhoMayChange = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// The descriptor read through its text form, the one way both the system
// and the tests' copies of real descriptors are read.
bool ReadDescriptor(DWORD status, PSECURITY_DESCRIPTOR descriptor, SecurityFacts& facts, unsigned long& error)
{
    // The security functions return their error code directly; GetLastError serves only the
    // conversion below.
    error = status;
    if (error != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    char* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, kWhoMayChange, &text,
                                                              nullptr)) {
        error = GetLastError();
        return false;
    }
    const std::unique_ptr<char, LocalDeleter> ownedText(text);
    try {
        facts = ReadSecurityDescriptorText(text);
    } catch (const PlatformError&) {
        // A text the parser rejects becomes an error code, so callers have one way of failing to
        // handle.
        error = ERROR_INVALID_SECURITY_DESCR;
        return false;
    }
    return true;
}

}

bool ReadFileSecurity(const std::string& fileName, SecurityFacts& facts, unsigned long& error)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = GetNamedSecurityInfoA(fileName.c_str(), SE_FILE_OBJECT, kWhoMayChange, nullptr, nullptr,
                                               nullptr, nullptr, &descriptor);
    return ReadDescriptor(status, descriptor, facts, error);
}

bool ReadHandleSecurity(HANDLE file, SecurityFacts& facts, unsigned long& error)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status =
        GetSecurityInfo(file, SE_FILE_OBJECT, kWhoMayChange, nullptr, nullptr, nullptr, nullptr, &descriptor);
    return ReadDescriptor(status, descriptor, facts, error);
}
