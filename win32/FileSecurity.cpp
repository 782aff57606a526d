#include "win32/FileSecurity.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace {

struct LocalDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::string SidText(PSID sid)
{
    char* text = nullptr;
    if (!sid || !ConvertSidToStringSidA(sid, &text))
        return std::string();
    const std::unique_ptr<char, LocalDeleter> owned(text);
    return text;
}

}

bool ReadFileSecurity(const std::string& fileName, SecurityFacts& facts, unsigned long& error)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetNamedSecurityInfoA(fileName.c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                  nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> owned(descriptor);
    facts = SecurityFacts();
    facts.ownerSid = SidText(owner);
    facts.nullDacl = dacl == nullptr;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Both plain kinds share their layout: header, mask, SID.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
            continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        AccessEntry entry;
        entry.allow = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        entry.mask = allowed->Mask;
        entry.sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
        facts.entries.push_back(entry);
    }
    return true;
}

std::string NonAdminWritersNotice(const std::string& fileName)
{
    SecurityFacts facts;
    unsigned long error = 0;
    if (!ReadFileSecurity(fileName, facts, error))
        return "Who can change " + fileName + " cannot be read, error " + std::to_string(error);
    const std::vector<std::string> writers = NonAdminWriters(facts);
    if (writers.empty())
        return std::string();
    std::string names;
    for (const std::string& writer : writers)
        names += (names.empty() ? "" : ", ") + writer;
    return fileName + " can be changed by accounts that are not administrators (" + names +
           "), and the game's launcher runs with the service's rights";
}
