#include "base/NonAdminWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Writers = std::vector<std::string>;

const char kWineUser[] = "S-1-5-21-0-0-0-1000";
const std::uint32_t kFullAccess = 0x1f01ff;
const std::uint32_t kReadExecute = 0x1200a9;

AccessEntry Allow(const char* sid, std::uint32_t mask)
{
    AccessEntry entry;
    entry.sid = sid;
    entry.mask = mask;
    return entry;
}

struct WritersCase {
    const char* name;
    SecurityFacts facts;
    Writers writers;
};

class NonAdminWritersTest : public testing::TestWithParam<WritersCase> {};

TEST_P(NonAdminWritersTest, NamesThoseWhoCanChangeTheObject)
{
    EXPECT_EQ(NonAdminWriters(GetParam().facts), GetParam().writers);
}

SecurityFacts Facts(std::string owner, std::vector<AccessEntry> entries)
{
    SecurityFacts facts;
    facts.ownerSid = std::move(owner);
    facts.entries = std::move(entries);
    return facts;
}

AccessEntry InheritOnly(AccessEntry entry)
{
    entry.inheritOnly = true;
    return entry;
}

AccessEntry Denied(AccessEntry entry)
{
    entry.allow = false;
    return entry;
}

SecurityFacts NullDacl()
{
    SecurityFacts facts;
    facts.ownerSid = "S-1-5-32-544";
    facts.nullDacl = true;
    return facts;
}

INSTANTIATE_TEST_SUITE_P(Descriptors, NonAdminWritersTest, testing::Values(
    // As installed under Program Files: only the system, the administrators
    // and the installer service may change it.
    WritersCase{"ProgramFiles",
                Facts("S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                      {Allow("S-1-5-18", kFullAccess), Allow("S-1-5-32-544", kFullAccess),
                       Allow("S-1-5-32-545", kReadExecute), Allow("S-1-1-0", kReadExecute),
                       InheritOnly(Allow("S-1-3-0", kFullAccess))}),
                {}},
    // Each right that changes the object counts on its own.
    WritersCase{"WriteData", Facts("S-1-5-18", {Allow("S-1-5-32-545", 0x2)}), {"Users"}},
    WritersCase{"AppendData", Facts("S-1-5-18", {Allow("S-1-5-11", 0x4)}), {"Authenticated Users"}},
    WritersCase{"DeleteChild", Facts("S-1-5-18", {Allow("S-1-5-4", 0x40)}), {"INTERACTIVE"}},
    WritersCase{"Delete", Facts("S-1-5-18", {Allow("S-1-1-0", 0x10000)}), {"Everyone"}},
    WritersCase{"WriteDac", Facts("S-1-5-18", {Allow("S-1-5-32-545", 0x40000)}), {"Users"}},
    WritersCase{"WriteOwner", Facts("S-1-5-18", {Allow("S-1-5-32-545", 0x80000)}), {"Users"}},
    WritersCase{"GenericAll", Facts("S-1-5-18", {Allow("S-1-5-32-545", 0x10000000)}), {"Users"}},
    WritersCase{"GenericWrite", Facts("S-1-5-18", {Allow("S-1-5-32-545", 0x40000000)}), {"Users"}},
    // Reading, running and attributes change nothing.
    WritersCase{"ReadOnly", Facts("S-1-5-18", {Allow("S-1-1-0", kReadExecute | 0x100 | 0x10)}), {}},
    // Only for what is created below, or denied: not weighed.
    WritersCase{"InheritOnly", Facts("S-1-5-18", {InheritOnly(Allow("S-1-5-32-545", kFullAccess))}), {}},
    WritersCase{"DeniedEntryIsNoWriter", Facts("S-1-5-18", {Denied(Allow("S-1-5-32-545", kFullAccess))}), {}},
    // An owner who is no administrator can rewrite the list; a user's own
    // account counts although the user may be an administrator, since the
    // user's unelevated programs hold it too. Wine reports every file so.
    WritersCase{"OwnerWithoutEntry", Facts("S-1-5-21-1-2-3-1001", {Allow("S-1-5-18", kFullAccess)}),
                {"S-1-5-21-1-2-3-1001"}},
    WritersCase{"WineFile", Facts(kWineUser, {Allow("S-1-5-18", kFullAccess), Allow(kWineUser, kFullAccess),
                                              Allow("S-1-1-0", kReadExecute)}),
                {kWineUser}},
    WritersCase{"WineWorldWritableFile",
                Facts(kWineUser, {Allow("S-1-5-18", kFullAccess), Allow(kWineUser, kFullAccess),
                                  Allow("S-1-1-0", 0x1301ff)}),
                {kWineUser, "Everyone"}},
    WritersCase{"NullDacl", NullDacl(), {"Everyone"}}),
    [](const testing::TestParamInfo<WritersCase>& param) { return std::string(param.param.name); });

}
