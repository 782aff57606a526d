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

// What a change to the object would reach.
enum class WriterReach {
    // The object itself: its data, what a folder holds, its name, its list.
    Object,
    // A folder above the one that matters: only whether what it holds can be
    // renamed or removed (so that a folder of another's making takes its
    // place), whether it can itself, or whether its list can be rewritten.
    Above,
};

// The accounts other than the system, the administrators and the installer
// service that can make such a change, as SIDs, each once, in the order
// found. Denying entries are not weighed, so the answer errs towards naming
// one too many.
std::vector<std::string> NonAdminWriterSids(const SecurityFacts& facts, WriterReach reach = WriterReach::Object);

// The same accounts for the service's log: well-known ones by name, others by
// SID, each once.
std::vector<std::string> NonAdminWriters(const SecurityFacts& facts, WriterReach reach = WriterReach::Object);

// The log's line for a file or folder that those writers can change: the
// game's launcher runs with the service's rights. Empty without writers.
std::string NonAdminWritersNotice(const std::string& path, const std::vector<std::string>& writers,
                                  WriterReach reach = WriterReach::Object);
