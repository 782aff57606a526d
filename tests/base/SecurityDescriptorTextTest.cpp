#include "base/SecurityDescriptorText.h"

#include "base/PlatformError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const char kInstaller[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string Entries(const SecurityFacts& facts)
{
    std::string text;
    for (const AccessEntry& entry : facts.entries) {
        char mask[16];
        std::snprintf(mask, sizeof mask, "%x", static_cast<unsigned>(entry.mask));
        text += std::string(entry.allow ? "+" : "-") + (entry.inheritOnly ? "io:" : "") + entry.sid + "=" + mask + " ";
    }
    return text;
}

struct TextCase {
    const char* what;
    const char* text;
    const char* owner;
    bool nullDacl;
    const char* entries;  // +/- allow or deny, io: inherit only, SID=mask
};

class SecurityDescriptorTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SecurityDescriptorTextTest, ReadsOwnerAndEntries)
{
    const TextCase& c = GetParam();
    const SecurityFacts facts = ReadSecurityDescriptorText(c.text);
    EXPECT_EQ(facts.ownerSid, c.owner);
    EXPECT_EQ(facts.nullDacl, c.nullDacl);
    EXPECT_EQ(Entries(facts), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Forms, SecurityDescriptorTextTest, testing::Values(
    // As the system writes a folder under Program Files: inherited entries,
    // two-letter accounts and rights, a SID in full.
    TextCase{"ProgramFilesFolder",
             "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464G:SYD:AI(A;OICIID;FA;;;SY)"
             "(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)(A;OICIIOID;GA;;;CO)(A;OICIID;0x1200a9;;;AC)",
             kInstaller, false,
             "+S-1-5-18=1f01ff +S-1-5-32-544=1f01ff +S-1-5-32-545=1200a9 +io:S-1-3-0=10000000 "
             "+S-1-15-2-1=1200a9 "},
    // A drive's root: letters that add up, a deny entry.
    TextCase{"DriveRoot", "O:SYG:SYD:PAI(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)(D;;WD;;;WD)", "S-1-5-18", false,
             "+io:S-1-5-11=e0010000 +S-1-5-11=4 -S-1-1-0=40000 "},
    // Letters not known here count as every right; an account not known
    // here stays as written, to be named.
    TextCase{"UnknownLetters", "O:BAD:(A;;ZZ;;;BU)(A;;FR;;;QQ)", "S-1-5-32-544", false,
             "+S-1-5-32-545=ffffffff +QQ=120089 "},
    // A condition nests parentheses and may quote them.
    TextCase{"Condition", "O:BAD:(XA;;FX;;;WD;(@User.Title == \"(PM\"))(A;;FA;;;SY)", "S-1-5-32-544", false,
             "+S-1-1-0=1200a0 +S-1-5-18=1f01ff "},
    TextCase{"DecimalRights", "O:BAD:(A;;2;;;BU)", "S-1-5-32-544", false, "+S-1-5-32-545=2 "},
    // No list, said or left out, lets everyone do everything; an empty one
    // lets nobody.
    TextCase{"NoAccessControl", "O:BAD:NO_ACCESS_CONTROL", "S-1-5-32-544", true, ""},
    TextCase{"NoListAtAll", "O:BAG:BA", "S-1-5-32-544", true, ""},
    TextCase{"EmptyList", "O:BAD:P", "S-1-5-32-544", false, ""}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.what); });

TEST(SecurityDescriptorText, RefusesWhatIsNoDescriptor)
{
    for (const char* text : {"hello", "O:BAD:(A;;FA;;;SY", "O:BAD:(A;;FA)"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadSecurityDescriptorText(text), PlatformError);
    }
}

}
