// The descriptors the setup program asks the system for, read from its
// script: Wine stores none, so what they let others do is decided here, by
// the reader the service uses on real descriptors.
#include "base/NonAdminWriters.h"
#include "base/SecurityDescriptorText.h"
#include "tests/support/WholeFile.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

constexpr char kAdministrators[] = "S-1-5-32-544";

std::string Defined(const std::string& script, const std::string& name)
{
    std::smatch found;
    const std::regex definition("!define " + name + " \"([^\"]*)\"");
    return std::regex_search(script, found, definition) ? found[1].str() : std::string();
}

}

TEST(SetupFolderDescriptor, AdministratorsOwnEveryFileAndOnlyTheyAndTheSystemMayChangeIt)
{
    const std::string script = ReadWholeFile(VELMOR_SETUP_SCRIPT);
    const std::string owner = Defined(script, "OWNER_SDDL");
    const std::string dacl = Defined(script, "FOLDER_SDDL");
    ASSERT_EQ(owner, "O:BA");
    // Protected: nothing comes from the folder above, whatever it allows.
    ASSERT_EQ(dacl.rfind("D:PAI", 0), 0u) << dacl;

    const SecurityFacts facts = ReadSecurityDescriptorText(owner + dacl);
    EXPECT_EQ(facts.ownerSid, kAdministrators);
    EXPECT_FALSE(facts.nullDacl);
    EXPECT_TRUE(NonAdminWriters(facts).empty());
    EXPECT_TRUE(NonAdminWriters(facts, WriterReach::Above).empty());
    // Users read and run the programs.
    bool usersRead = false;
    for (const AccessEntry& entry : facts.entries)
        usersRead |= entry.allow && entry.sid == "S-1-5-32-545" && entry.mask == 0x1200a9;
    EXPECT_TRUE(usersRead);

    // The same check names what a player's own descriptor, the one the
    // setup program replaces, would leave them.
    const SecurityFacts players = ReadSecurityDescriptorText("O:S-1-5-21-1-2-3-1001" + dacl);
    EXPECT_FALSE(NonAdminWriters(players).empty());
}
