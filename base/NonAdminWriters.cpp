#include "base/NonAdminWriters.h"

#include <algorithm>

namespace {

// Writing or appending data (adding files or folders to a folder), deleting
// it or what it holds, and rewriting its list or its owner; the generic
// rights that include them.
const std::uint32_t kChangeRights = 0x00000002u |  // FILE_WRITE_DATA, FILE_ADD_FILE
                                    0x00000004u |  // FILE_APPEND_DATA, FILE_ADD_SUBDIRECTORY
                                    0x00000040u |  // FILE_DELETE_CHILD
                                    0x00010000u |  // DELETE
                                    0x00040000u |  // WRITE_DAC
                                    0x00080000u |  // WRITE_OWNER
                                    0x10000000u |  // GENERIC_ALL
                                    0x40000000u;   // GENERIC_WRITE

// Of those, what lets a folder's contents or the folder itself be renamed or
// removed, or its list rewritten: adding files to a folder above replaces
// nothing below it.
const std::uint32_t kRenameRights = 0x00000040u |  // FILE_DELETE_CHILD
                                    0x00010000u |  // DELETE
                                    0x00040000u |  // WRITE_DAC
                                    0x00080000u |  // WRITE_OWNER
                                    0x10000000u;   // GENERIC_ALL

bool IsAdministrative(const std::string& sid)
{
    static const char* const kAdministrative[] = {
        "S-1-5-18",      // the system
        "S-1-5-32-544",  // the administrators
        "S-1-3-0",       // the creator owner, a placeholder for inheritance
        "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // the installer service
    };
    return std::find(std::begin(kAdministrative), std::end(kAdministrative), sid) != std::end(kAdministrative);
}

std::string AccountName(const std::string& sid)
{
    static const char* const kNames[][2] = {
        {"S-1-1-0", "Everyone"},
        {"S-1-5-32-545", "Users"},
        {"S-1-5-11", "Authenticated Users"},
        {"S-1-5-4", "INTERACTIVE"},
    };
    for (const auto& name : kNames)
        if (sid == name[0])
            return name[1];
    return sid;
}

void Add(std::vector<std::string>& sids, const std::string& sid)
{
    if (sid.empty() || IsAdministrative(sid))
        return;
    if (std::find(sids.begin(), sids.end(), sid) == sids.end())
        sids.push_back(sid);
}

}

std::vector<std::string> NonAdminWriterSids(const SecurityFacts& facts, WriterReach reach)
{
    const std::uint32_t rights = reach == WriterReach::Object ? kChangeRights : kRenameRights;
    std::vector<std::string> sids;
    if (facts.nullDacl)
        Add(sids, "S-1-1-0");
    Add(sids, facts.ownerSid);
    for (const AccessEntry& entry : facts.entries)
        if (entry.allow && !entry.inheritOnly && (entry.mask & rights) != 0)
            Add(sids, entry.sid);
    return sids;
}

std::vector<std::string> NonAdminWriters(const SecurityFacts& facts, WriterReach reach)
{
    std::vector<std::string> writers;
    for (const std::string& sid : NonAdminWriterSids(facts, reach)) {
        const std::string name = AccountName(sid);
        if (std::find(writers.begin(), writers.end(), name) == writers.end())
            writers.push_back(name);
    }
    return writers;
}

std::string NonAdminWritersNotice(const std::string& path, const std::vector<std::string>& writers, WriterReach reach)
{
    if (writers.empty())
        return std::string();
    std::string names;
    for (const std::string& writer : writers)
        names += (names.empty() ? "" : ", ") + writer;
    const char* change = reach == WriterReach::Object ? " can be changed by accounts that are not administrators ("
                                                      : " lets accounts that are not administrators rename or "
                                                        "remove it or what it holds (";
    return path + change + names + "), and the game's launcher runs with the service's rights";
}
