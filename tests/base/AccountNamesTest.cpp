// Accounts as a player reads them: by the system's name, never by SID.
#include "base/AccountNames.h"
#include "base/NonAdminWriters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

AccountLookup Found(const char* domain, const char* name)
{
    AccountLookup account;
    account.found = true;
    account.domain = domain;
    account.name = name;
    return account;
}

// The account database of a computer named DESKTOP with one player, alice.
AccountLookup Desktop(const std::string& sid)
{
    static const std::map<std::string, AccountLookup> accounts = {
        {"S-1-5-32-545", Found("BUILTIN", "Users")},
        {"S-1-1-0", Found("", "Everyone")},
        {"S-1-5-21-1-2-3-1001", Found("DESKTOP", "alice")},
        {"S-1-5-21-1-2-3-1002", Found("DESKTOP", "alice")},  // the same name twice: once
    };
    const auto found = accounts.find(sid);
    return found == accounts.end() ? AccountLookup() : found->second;
}

}  // namespace

TEST(AccountNamesTest, AnAccountIsItsDomainAndName)
{
    struct {
        const char* what;
        AccountLookup account;
        const char* label;
    } cases[] = {
        {"a builtin group", Found("BUILTIN", "Users"), "BUILTIN\\Users"},
        {"a local user", Found("DESKTOP", "alice"), "DESKTOP\\alice"},
        {"no domain", Found("", "Everyone"), "Everyone"},
        {"not found", AccountLookup(), "an unknown account"},
        {"found without a name", Found("DESKTOP", ""), "an unknown account"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AccountLabel(c.account), c.label);
    }
}

// The writers of a folder that players can change, as the game dialog's
// warning names them: no SID is left, a deleted account included.
TEST(AccountNamesTest, WritersOfARealDescriptorAreNamed)
{
    SecurityFacts facts;
    facts.ownerSid = "S-1-5-21-1-2-3-1001";
    for (const char* sid : {"S-1-5-18", "S-1-5-32-545", "S-1-5-21-1-2-3-1002", "S-1-5-21-1-2-3-1099", "S-1-1-0"}) {
        AccessEntry entry;
        entry.sid = sid;
        entry.mask = 0x1f01ff;
        facts.entries.push_back(entry);
    }
    EXPECT_EQ(AccountLabels(NonAdminWriterSids(facts), &Desktop),
              (std::vector<std::string>{"DESKTOP\\alice", "BUILTIN\\Users", "an unknown account", "Everyone"}));
}
