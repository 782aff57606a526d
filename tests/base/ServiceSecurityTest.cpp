#include "base/ServiceSecurity.h"

#include "base/SecurityDescriptorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

// The service rights as winsvc.h and winnt.h number them.
const std::uint32_t kQueryConfig = 0x0001, kChangeConfig = 0x0002, kQueryStatus = 0x0004,
                    kEnumerateDependents = 0x0008, kStart = 0x0010, kStop = 0x0020, kPauseContinue = 0x0040,
                    kInterrogate = 0x0080, kUserDefinedControl = 0x0100, kDelete = 0x00010000,
                    kReadControl = 0x00020000, kWriteDac = 0x00040000, kWriteOwner = 0x00080000;
const std::uint32_t kAllAccess = 0x000F0000 | kQueryConfig | kChangeConfig | kQueryStatus | kEnumerateDependents |
                                 kStart | kStop | kPauseContinue | kInterrogate | kUserDefinedControl;

}  // namespace

TEST(ServiceSecurity, OnlyTheSystemAndAdministratorsControlTheServiceAndUsersMayQueryAndAskForAPass)
{
    const SecurityFacts facts = ReadSecurityDescriptorText(VELMOR_SERVICE_SECURITY);
    EXPECT_FALSE(facts.nullDacl);
    std::map<std::string, std::uint32_t> allowed;
    for (const AccessEntry& entry : facts.entries) {
        EXPECT_TRUE(entry.allow) << entry.sid;
        EXPECT_FALSE(entry.inheritOnly) << entry.sid;
        allowed[entry.sid] |= entry.mask;
    }
    const std::map<std::string, std::uint32_t> expected = {
        {"S-1-5-18", kAllAccess},      // the system
        {"S-1-5-32-544", kAllAccess},  // the administrators
        {"S-1-5-4", kQueryConfig | kQueryStatus | kInterrogate | kUserDefinedControl},  // interactive users
    };
    EXPECT_EQ(allowed, expected);
    // Nothing that starts, stops, changes or removes it, or rewrites its list.
    for (std::uint32_t right : {kChangeConfig, kStart, kStop, kPauseContinue, kDelete, kWriteDac, kWriteOwner,
                                kReadControl, kEnumerateDependents})
        EXPECT_EQ(allowed["S-1-5-4"] & right, 0u) << std::hex << right;
}
