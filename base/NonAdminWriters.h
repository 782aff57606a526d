#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a file's or folder's security descriptor says about who may change
// it, as the system reports it (SIDs in their string form).
struct AccessEntry {
    bool allow = true;         // an allowing entry; denying ones are not weighed
    bool inheritOnly = false;  // applies only to what is created below
    std::uint32_t mask = 0;
    std::string sid;
};

struct SecurityFacts {
    bool nullDacl = false;  // no list at all: everyone has every right
    std::string ownerSid;   // the owner may always rewrite the list
    std::vector<AccessEntry> entries;
};

// The accounts other than the system, the administrators and the installer
// service that can change, replace or delete the object, or rewrite who may:
// well-known ones by name, others by SID, each once, in the order found.
// Denying entries are not weighed, so the answer errs towards naming one
// too many.
std::vector<std::string> NonAdminWriters(const SecurityFacts& facts);
